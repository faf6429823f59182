import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// Asks before Clear, which loses every frame and the whole undo history;
// Clear empties the window's document.
Dialog {
    id: dialog
    objectName: "clearConfirmDialog"
    title: qsTr("Clear")
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape

    // The main window: its theme, and its clearDocument().
    property var appWindow: null

    Label {
        text: qsTr("Clear removes every frame and the undo history.\nThis cannot be undone.")
    }
    footer: TWDialogButtonBox {
        appWindow: dialog.appWindow
        Button {
            objectName: "clearConfirmButton"
            text: qsTr("Clear")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "clearCancelButton"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
    onAccepted: {
        if (appWindow)
            appWindow.clearDocument()
    }
}
