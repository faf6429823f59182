import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Layout of the sheet export options: format, bit depth, frame range and the
// advanced padding panel.
Item {
    id: form
    implicitWidth: 400
    implicitHeight: paddingPanel.visible ? 550 : 260

    property alias formatBox: formatBox
    property alias bitdeptBox: bitdeptBox
    property alias startSpinBox: startSpinBox
    property alias endSpinBox: endSpinBox
    property alias paddingButton: paddingButton
    property alias paddingPanel: paddingPanel
    property alias problemLabel: problemLabel

    ColumnLayout {
        id: optionsColumn
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        spacing: 19

        ComboBox {
            id: formatBox
            objectName: "formatBox"
            Layout.preferredHeight: 40
            Layout.fillWidth: true
        }
        Label {
            text: qsTr("Bit Depth")
        }
        ComboBox {
            id: bitdeptBox
            objectName: "bitdeptBox"
            Layout.preferredHeight: 40
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 26
            Layout.alignment: Qt.AlignHCenter
            ColumnLayout {
                Label {
                    text: qsTr("Start Frame")
                }
                SpinBox {
                    id: startSpinBox
                    objectName: "startSpinBox"
                    Layout.preferredWidth: 114
                    Layout.preferredHeight: 24
                }
            }
            ColumnLayout {
                Label {
                    text: qsTr("End Frame")
                }
                SpinBox {
                    id: endSpinBox
                    objectName: "endSpinBox"
                    Layout.preferredWidth: 114
                    Layout.preferredHeight: 24
                }
            }
        }
        Button {
            id: paddingButton
            objectName: "paddingButton"
            text: paddingPanel.visible ? qsTr("Hide Advance Padding") : qsTr("Show Advance Padding")
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            id: problemLabel
            objectName: "problemLabel"
            color: "#ff0000"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            visible: text !== ""
            Layout.fillWidth: true
        }
    }

    PaddingComponent {
        id: paddingPanel
        objectName: "paddingPanel"
        visible: false
        anchors.top: optionsColumn.bottom
        anchors.topMargin: 19
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
