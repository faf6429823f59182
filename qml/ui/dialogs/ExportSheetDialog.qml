import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// Export As Sheet: the sheet's options, Export and Cancel.
Dialog {
    id: dialog
    objectName: "exportAsSheetDialog"
    title: qsTr("Export Sheet Options")
    modal: true
    focus: true
    // Centred in the area it lives in (below the menu bar and toolbar)
    // and never taller than it: the options scroll instead.
    width: Math.min(sheetsOutDialogID.implicitWidth + 100, parent ? parent.width - 20 : Infinity)
    height: Math.min(sheetsOutDialogID.implicitHeight + 120, parent ? parent.height - 20 : Infinity)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    property alias contents: sheetsOutDialogID
    // The main window, whose theme the buttons follow.
    property var appWindow: null
    property var frameModel: null

    SheetsOutDialog {
        id: sheetsOutDialogID
        anchors.fill: parent
        frameModel: dialog.frameModel
    }
    footer: TWDialogButtonBox {
        appWindow: dialog.appWindow
        Button {
            objectName: "exportSheetButton"
            text: qsTr("Export")
            enabled: sheetsOutDialogID.canExport
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
    onAboutToShow: sheetsOutDialogID.dialogAboutToShow()
    onAccepted: sheetsOutDialogID.dialogAccepted()
}
