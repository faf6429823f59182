import QtQuick 2.15
import QtQuick.Controls 2.15

Item {
    id: form
    width: 700
    height: 200
    // The dialog takes its size from these.
    implicitWidth: 700
    implicitHeight: Math.max(200, textColumn.implicitHeight)

    property alias icon: icon
    property alias nameLabel: nameLabel
    property alias creditsLabel: creditsLabel
    property alias creditsMouseArea: creditsMouseArea
    property color textColor: "black"

    Row {
        anchors.fill: parent

        Item {
            width: 148
            height: parent.height

            Image {
                id: icon
                objectName: "aboutIcon"
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 128
                height: 128
                sourceSize.width: 128
                sourceSize.height: 128
                fillMode: Image.PreserveAspectFit
                source: "qrc:/images/images/appIcon_128.png"
            }
        }

        Column {
            id: textColumn
            width: parent.width - 148
            padding: 20
            spacing: 8

            Label {
                id: nameLabel
                objectName: "aboutNameLabel"
                width: parent.width - 40
                font.pixelSize: 24
                font.bold: true
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: form.textColor
            }

            Label {
                id: creditsLabel
                objectName: "aboutCreditsLabel"
                width: parent.width - 40
                font.pixelSize: 15
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                color: form.textColor

                MouseArea {
                    id: creditsMouseArea
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                }
            }
        }
    }
}
