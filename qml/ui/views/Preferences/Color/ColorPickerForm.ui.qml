import QtQuick 2.15
import QtQuick.Controls 2.15

Item {
    id: form
    width: 200
    height: 50

    property bool dark: false
    property alias label: nameLabel.text
    property alias bold: nameLabel.font.bold
    property alias fontSize: nameLabel.font.pixelSize
    property alias button: button
    property alias face: face

    Row {
        anchors.fill: parent
        spacing: 5

        Label {
            id: nameLabel
            width: parent.width - button.width - parent.spacing
            height: parent.height
            text: qsTr("Color Picker Name")
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: form.dark ? "white" : "black"
        }

        Button {
            id: button
            objectName: "colorButton"
            width: 50
            height: 50
            background: Rectangle {
                id: face
                border.color: "black"
                border.width: 1
            }
        }
    }
}
