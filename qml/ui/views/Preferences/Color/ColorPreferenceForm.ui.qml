import QtQuick 2.15
import QtQuick.Controls 2.15
import Views 1.0

Item {
    id: form
    width: 464
    height: 445

    property alias primaryPicker: primaryPicker
    property alias secondaryPicker: secondaryPicker
    property alias highlightPicker: highlightPicker

    Column {
        anchors.fill: parent
        anchors.topMargin: 20
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.bottomMargin: 10
        spacing: 20

        GroupBox {
            width: parent.width
            height: 124
            title: qsTr("Transparency Settings")
            font.bold: true
            font.pixelSize: 16

            Row {
                anchors.fill: parent
                spacing: 10
                Column {
                    width: parent.width - gridSample.width - parent.spacing
                    ColorPicker {
                        id: primaryPicker
                        objectName: "primaryColorPicker"
                        width: parent.width
                        height: 40
                        label: qsTr("Primary Grid Color")
                        fontSize: 13
                        bold: false
                    }
                    ColorPicker {
                        id: secondaryPicker
                        objectName: "secondaryColorPicker"
                        width: parent.width
                        height: 40
                        label: qsTr("Secondary Grid Color")
                        fontSize: 13
                        bold: false
                    }
                }
                CheckerFill {
                    id: gridSample
                    width: 100
                    height: 100
                    anchors.verticalCenter: parent.verticalCenter
                    primaryColor: primaryPicker.color
                    secondaryColor: secondaryPicker.color
                }
            }
        }

        GroupBox {
            width: parent.width
            height: 150
            title: qsTr("Highlight")
            font.bold: true
            font.pixelSize: 16

            Item {
                anchors.fill: parent
                ColorPicker {
                    id: highlightPicker
                    objectName: "highlightColorPicker"
                    width: parent.width - highlightSample.width - 10
                    anchors.verticalCenter: parent.verticalCenter
                    label: qsTr("Highlight Color")
                    fontSize: 13
                    bold: false
                }
                Item {
                    id: highlightSample
                    width: 100
                    height: 100
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    CheckerFill {
                        anchors.fill: parent
                        primaryColor: primaryPicker.color
                        secondaryColor: secondaryPicker.color
                    }
                    Image {
                        anchors.fill: parent
                        source: "qrc:/images/placeHolder.svg"
                        sourceSize.width: width
                        sourceSize.height: height
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: highlightPicker.color
                        opacity: 0.3
                    }
                }
            }
        }
    }
}
