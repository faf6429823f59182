import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

Dialog {
    id: dialog
    objectName: "settingsDialog"
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay

    footer: TWDialogButtonBox {
        Button {
            text: qsTr("Apply")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
