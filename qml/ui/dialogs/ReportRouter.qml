import QtQuick 2.15

// Where the window's reports go: every error record to the error dialog,
// progress (details, status, value, the end) to the progress dialog, an
// imported file to the document, log lines to the log. The window hands in
// itself (the reports are its signals), the two dialogs and the document.
QtObject {
    id: router

    property var window: null
    property var errorDialog: null
    // Makes the error dialog when none was handed in yet; returns it.
    property var makeErrorDialog: null
    property var progressDialog: null
    // Makes the progress dialog when none was handed in yet; returns it.
    property var makeProgressDialog: null
    property var documentView: null

    // Every record reaches the dialog; records arriving while it is open
    // are listed together in it.
    function showError(error) {
        var dialog = errorDialog
        if (!dialog && makeErrorDialog)
            dialog = makeErrorDialog()
        var texts = dialog.showRecord(error)
        console.log("Error Posted:" + texts.title + " , " + texts.suggestion + " , " + texts.description)
        dialog.show()
    }

    // The progress dialog, made now if it is not yet.
    function progress() {
        if (!progressDialog && makeProgressDialog)
            return makeProgressDialog()
        return progressDialog
    }

    function showProgressIfHidden() {
        var dialog = progress()
        if (!dialog.visible)
            dialog.open()
        return dialog
    }

    property Connections windowReports: Connections {
        target: router.window

        function onImageWasImported(url) {
            router.documentView.importedUrl(url)
        }
        function onErrorEmitted(error) {
            router.showError(error)
        }
        function onLogInfoEmitted(info) {
            console.log(typeof info === "object" ? JSON.stringify(info) : info)
        }
        function onProgressDetails(detials) {
            var dialog = router.progress()
            if (!dialog.visible) {
                dialog.progressView.details = ""
                dialog.open()
            }
            dialog.progressView.details += detials
        }
        function onProgressStatus(status) {
            router.showProgressIfHidden().progressView.status = status
        }
        function onProgressValue(value) {
            router.showProgressIfHidden().progressView.value = value
        }
        function onProgressFinished() {
            var dialog = router.progress()
            var view = dialog.progressView
            if (view.indeterminate) {
                view.indeterminate = false
                view.value = 1
            }
            dialog.finished()
        }
    }
}
