import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../custom"

// Layout of the advanced padding options of the sheet export.
Item {
    id: form
    implicitWidth: 300
    implicitHeight: Math.max(260, paddingGroup.implicitHeight)

    property alias hoverArea: hoverArea
    property alias extraWidthBox: extraWidthBox
    property alias extraHeightBox: extraHeightBox
    property alias powerOfTwoBox: powerOfTwoBox
    property alias squareBox: squareBox
    property alias finalWidthLabel: finalWidthLabel
    property alias finalHeightLabel: finalHeightLabel
    property int checkBoxPointSize: Qt.platform.os === "windows" ? 9 : 14
    property bool widthTooLarge: false
    property bool heightTooLarge: false

    states: [
        State {
            name: "too wide"
            when: form.widthTooLarge && !form.heightTooLarge
            PropertyChanges {
                target: finalWidthLabel
                color: "#ff0000"
            }
        },
        State {
            name: "too high"
            when: form.heightTooLarge && !form.widthTooLarge
            PropertyChanges {
                target: finalHeightLabel
                color: "#ff0000"
            }
        },
        State {
            name: "too large"
            when: form.widthTooLarge && form.heightTooLarge
            PropertyChanges {
                target: finalWidthLabel
                color: "#ff0000"
            }
            PropertyChanges {
                target: finalHeightLabel
                color: "#ff0000"
            }
        }
    ]

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    GroupBox {
        id: paddingGroup
        title: qsTr("Advanced Padding")
        anchors.fill: parent
        bottomPadding: 12

        ColumnLayout {
            anchors.fill: parent

            RowLayout {
                spacing: 25
                ColumnLayout {
                    Label {
                        text: qsTr("Extra Width")
                    }
                    TWSpinBox {
                        id: extraWidthBox
                        objectName: "extraWidthBox"
                        Layout.preferredWidth: 120
                        Layout.preferredHeight: 38
                        from: 0
                        to: 12000
                        value: 0
                    }
                }
                ColumnLayout {
                    Label {
                        text: qsTr("Extra Height")
                    }
                    TWSpinBox {
                        id: extraHeightBox
                        objectName: "extraHeightBox"
                        Layout.preferredWidth: 120
                        Layout.preferredHeight: 38
                        from: 0
                        to: 12000
                        value: 0
                    }
                }
            }

            // One above the other: side by side they run past the box.
            ColumnLayout {
                spacing: 0
                CheckBox {
                    id: powerOfTwoBox
                    objectName: "powerOfTwoBox"
                    text: qsTr("Power of Two")
                    font.pointSize: form.checkBoxPointSize
                }
                CheckBox {
                    id: squareBox
                    objectName: "squareBox"
                    text: qsTr("Square Dimensions")
                    font.pointSize: form.checkBoxPointSize
                }
            }

            GroupBox {
                title: qsTr("Final Sheet Size")
                Layout.preferredWidth: 276
                Layout.preferredHeight: 80
                topPadding: 34

                RowLayout {
                    spacing: 26
                    ColumnLayout {
                        Label {
                            text: qsTr("Width")
                        }
                        Label {
                            id: finalWidthLabel
                            objectName: "finalWidthLabel"
                        }
                    }
                    ColumnLayout {
                        Label {
                            text: qsTr("Height")
                        }
                        Label {
                            id: finalHeightLabel
                            objectName: "finalHeightLabel"
                        }
                    }
                }
            }
        }
    }
}
