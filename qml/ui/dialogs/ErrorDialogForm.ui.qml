import QtQuick 2.15
import QtQuick.Controls 2.15

Item {
    id: form
    width: 640
    height: 200

    property alias titleLabel: titleLabel
    property alias descriptionLabel: descriptionLabel
    property color textColor: "black"

    Label {
        id: titleLabel
        objectName: "errorTitleLabel"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 24
        font.bold: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: form.textColor
    }

    ScrollView {
        id: descriptionScroll
        anchors.top: titleLabel.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        Label {
            id: descriptionLabel
            objectName: "errorDescriptionLabel"
            width: descriptionScroll.availableWidth
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: form.textColor
        }
    }
}
