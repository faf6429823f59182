import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Layout of the sheet export options: format, bit depth, frame range and the
// advanced padding panel.
Item {
    id: form
    implicitWidth: 400
    implicitHeight: optionsColumn.implicitHeight
                    + (paddingPanel.visible ? 19 + paddingPanel.implicitHeight : 0)
                    + (problemLabel.visible ? problemLabel.implicitHeight + 8 : 0)

    property alias choices: choices
    property alias formatBox: choices.formatBox
    property alias bitdeptBox: choices.bitdeptBox
    property alias startSpinBox: choices.startSpinBox
    property alias endSpinBox: choices.endSpinBox
    property alias saveExt: choices.saveExt
    property alias saveFormats: choices.saveFormats
    property alias bitdepthMap: choices.bitdepthMap
    property alias paddingButton: paddingButton
    property alias paddingPanel: paddingPanel
    property alias problemLabel: problemLabel
    property alias optionsFlickable: optionsFlickable

    // The options scroll when the dialog is shorter than they are; the
    // reason Export is disabled stays at the bottom, beside the buttons.
    Flickable {
        id: optionsFlickable
        objectName: "sheetOptionsFlickable"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: problemLabel.visible ? problemLabel.top : parent.bottom
        anchors.bottomMargin: problemLabel.visible ? 8 : 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: paddingPanel.visible ? paddingPanel.y + paddingPanel.height : optionsColumn.height
        ScrollBar.vertical: ScrollBar {
            policy: optionsFlickable.contentHeight > optionsFlickable.height ? ScrollBar.AlwaysOn
                                                                               : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: optionsColumn
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 16
            spacing: 19

            ExportChoices {
                id: choices
                objectName: "exportChoices"
                rangeAlignment: Qt.AlignHCenter
                Layout.fillWidth: true
            }
            Button {
                id: paddingButton
                objectName: "paddingButton"
                text: paddingPanel.visible ? qsTr("Hide Advance Padding") : qsTr("Show Advance Padding")
                Layout.alignment: Qt.AlignHCenter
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

    Label {
        id: problemLabel
        objectName: "problemLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: "#ff0000"
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        visible: text !== ""
    }
}
