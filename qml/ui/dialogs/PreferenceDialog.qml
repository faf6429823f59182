import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// The preferences: Apply writes the pages into the settings, Cancel drops
// what was changed (the pages show the stored values again at the next
// opening), Restore Defaults asks, then resets and keeps the dialog open.
Dialog {
    id: dialog
    objectName: "settingsDialog"
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay

    property alias preferencesView: form
    // The main window, whose theme the buttons follow.
    property var appWindow: null

    PreferenceDialogForm {
        id: form
    }

    footer: TWDialogButtonBox {
        appWindow: dialog.appWindow
        Button {
            objectName: "preferencesApplyButton"
            text: qsTr("Apply")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "preferencesCancelButton"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "preferencesRestoreButton"
            text: qsTr("Restore Defaults")
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: form.reset()
        }
    }

    onAboutToShow: form.refresh()
    onAccepted: form.apply()
}
