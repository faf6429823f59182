import QtQuick 2.15
import QtQuick.Controls 2.15

Item {
    id: form
    width: 464
    height: 445

    property bool dark: false
    property alias cardList: cardList
    property alias highContrastBox: highContrastBox

    Column {
        anchors.fill: parent
        anchors.topMargin: 20
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 25

        Label {
            text: qsTr("Theme")
            font.pixelSize: 16
            font.bold: true
            color: form.dark ? "white" : "black"
        }

        ListView {
            id: cardList
            objectName: "themeCards"
            width: parent.width
            height: 200
            orientation: ListView.Horizontal
            spacing: 1
            boundsBehavior: Flickable.StopAtBounds
        }

        CheckBox {
            id: highContrastBox
            objectName: "highContrastBox"
            width: 464
            height: 48
            text: qsTr("Enable High Contrast")
            tristate: false
        }
    }
}
