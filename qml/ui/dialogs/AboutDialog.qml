import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// Placeholder for the about box; the box itself replaces this file.
Dialog {
    id: dialog
    objectName: "aboutDialog"
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    footer: TWDialogButtonBox {
        Button {
            text: qsTr("Close")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
