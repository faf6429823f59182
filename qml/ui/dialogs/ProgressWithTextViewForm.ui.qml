import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

Item {
    id: form
    width: 600
    height: 200

    property alias statusLabel: statusLabel
    property alias progressBar: progressBar
    property alias scrollView: scrollView
    property alias textArea: textArea

    Label {
        id: statusLabel
        objectName: "progressStatusLabel"
        width: 300
        height: 16
        anchors.left: parent.left
        anchors.top: parent.top
        text: qsTr("Progress Title")
        textFormat: Text.PlainText
    }

    TWProgressBar {
        id: progressBar
        objectName: "progressBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: statusLabel.bottom
    }

    ScrollView {
        id: scrollView
        objectName: "progressScrollView"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: progressBar.bottom
        anchors.topMargin: 3
        anchors.bottom: parent.bottom
        clip: true
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        TextArea {
            id: textArea
            objectName: "progressDetailsArea"
            readOnly: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            leftPadding: 6
            rightPadding: 6
            bottomPadding: 6
            topPadding: 4
            placeholderText: qsTr("Text Area")
        }
    }
}
