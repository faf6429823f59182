import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// Placeholder for the progress dialog, with the interface the main window
// and the import use; the dialog itself replaces this file.
Dialog {
    id: dialog
    objectName: "progressDialog"
    title: qsTr("Progress")
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay

    property alias progressView: view
    property var cancelFunction: null

    function finished(close) {
        okButton.enabled = true
        if (close === true)
            dialog.accept()
    }

    QtObject {
        id: view
        property real value: 0
        property bool indeterminate: false
        property string details: ""
        property string status: ""
        property bool autoScroll: true
    }

    footer: TWDialogButtonBox {
        Button {
            text: qsTr("Cancel")
            enabled: dialog.cancelFunction !== null
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            id: okButton
            text: qsTr("OK")
            enabled: false
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onRejected: {
        var cancel = cancelFunction
        cancelFunction = null
        if (typeof cancel === "function")
            cancel()
    }
}
