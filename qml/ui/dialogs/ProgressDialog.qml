import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// The progress dialog shared by the import and the movie export. A task
// starts with startTask(), which disables OK and installs the task's own
// cancel function (or none); finished() and every close clear it again, so
// a later task never runs an earlier task's cancel.
Dialog {
    id: dialog
    objectName: "progressDialog"

    property alias progressView: progressView
    property var cancelFunction: null
    property bool okEnabled: false
    readonly property bool canCancel: typeof cancelFunction === "function"
    // The main window, whose theme the buttons follow.
    property var appWindow: null

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    // The dialog and the dimmed window behind it come and go at once,
    // without the style's fades: a fade redraws the whole window at every
    // swap while ffmpeg starts its split, and a finished task's frames are
    // already drawn.
    enter: Transition {}
    exit: Transition {}
    Overlay.modal: TWModalDim {
        popup: dialog
    }
    title: qsTr("Progress")
    anchors.centerIn: Overlay.overlay
    // As wide as the log wants, but never wider than the window.
    width: Math.min(700, Overlay.overlay ? Overlay.overlay.width - 20 : 700)
    height: progressView.height + 100

    contentItem: Item {
        ProgressWithTextView {
            id: progressView
            objectName: "progressView"
            anchors.centerIn: parent
            width: dialog.width - 100
        }
    }

    footer: TWDialogButtonBox {
        objectName: "progressButtonBox"
        appWindow: dialog.appWindow
        Button {
            objectName: "progressCancelButton"
            text: qsTr("Cancel")
            enabled: dialog.canCancel
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "progressOkButton"
            text: qsTr("OK")
            enabled: dialog.okEnabled
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    // Begins a task: its title, OK disabled until finished(), and its cancel
    // function (null for a task that cannot be cancelled).
    function startTask(taskTitle, cancel) {
        if (taskTitle !== undefined && taskTitle !== null)
            title = taskTitle
        okEnabled = false
        cancelFunction = (typeof cancel === "function") ? cancel : null
    }

    // The task is over: OK enabled, Cancel has nothing left to run; with
    // close true the dialog is accepted (closed) as well.
    function finished(close) {
        cancelFunction = null
        okEnabled = true
        if (close === true)
            accept()
    }

    // What Cancel does (the Cancel button rejects the dialog): runs the
    // task's cancel function once and closes. Returns whether one ran.
    function cancel() {
        var had = canCancel
        reject()
        return had
    }

    // The dialog closes at once, so "closed" (which clears the cancel
    // function) comes before "rejected": the function to run is taken as
    // the dialog starts to hide.
    property var closingCancel: null
    onAboutToShow: closingCancel = null
    onAboutToHide: closingCancel = cancelFunction
    onRejected: {
        var run = closingCancel !== null ? closingCancel : cancelFunction
        closingCancel = null
        cancelFunction = null
        if (typeof run === "function")
            run()
    }
    onClosed: {
        cancelFunction = null
        // Closed without Cancel: nothing is left to run once this call ends.
        Qt.callLater(function () { dialog.closingCancel = null })
    }
}
