import QtQuick 2.15
import QtQuick.Window 2.15
import "exportchecks.js" as Checks

// Options of "Export as Movie": the frames in the chosen range become a
// movie or an animated GIF made by ffmpeg.
MovieExportForm {
    id: movieExportID

    readonly property int startFrame: choices.startFrame
    readonly property int endFrame: choices.endFrame
    property var frameModel: null
    property int frameCount: frameModel ? frameModel.count : 0
    // The main view: the frame rate starts at its preview's.
    property var mainView: null
    // The progress dialog shown while the movie is made.
    property var progressDialog: null
    // Makes the progress dialog when none was handed in yet; returns it.
    property var makeProgressDialog: null

    // A movie export has been asked for and has not finished yet.
    property bool exportRunning: false
    // The request waiting for the progress dialog to be on screen.
    property var pendingRequest: null
    property bool statusSeen: false

    readonly property string exportProblem: {
        var problem = choices.problem
        if (problem === "" && exportRunning)
            problem = qsTr("A movie export is running")
        if (problem === "")
            problem = Checks.sizesProblem(frameModel)
        return problem
    }
    readonly property bool hasError: exportProblem !== ""
    readonly property bool canExport: !hasError

    problemLabel.text: exportProblem
    // The chosen format names the movie; its frames are 32-bit PNG files.
    choices.extensionKey: fileExtMovieKey

    function setFrameRate(fps) {
        var value = Math.round(Number(fps))
        if (!isFinite(value))
            value = frameRate.from
        frameRate.value = Math.max(frameRate.from, Math.min(frameRate.to, value))
    }

    function updateFormats() {
        choices.setFormats(TW.getSaveMovieFileNamesFilters(filerByTrasprancySupport.checked ? 32 : -1))
    }

    // fps: the frame rate of the visible preview.
    function prepare(fps) {
        updateFormats()
        choices.takeRange(frameCount)
        if (fps !== undefined)
            setFrameRate(fps)
    }

    // The frame rate starts at the visible preview's.
    function dialogAboutToShow() {
        prepare(mainView ? mainView.previewFPS : undefined)
    }
    function dialogAccepted() {
        exportMovie()
    }

    function buildRequest(base) {
        var request = choices.addTo(base)
        request[frameNameKey] = "movieFrame"
        request[fileExtKey] = "png"
        request[bitDepthKey] = 32
        request[movieFPSKey] = frameRate.value
        return request
    }

    function progressDialogItem() {
        if (!progressDialog && makeProgressDialog)
            return makeProgressDialog()
        return progressDialog
    }

    // Export: the progress dialog comes up first, so the window shows what
    // is going on while the frames are written and a GIF's palette is made;
    // the request goes out once the dialog has been drawn. The request and
    // the errors go to the main window itself (qApp), which makes the movie.
    function exportMovie() {
        var missing = choices.missingFormat()
        if (missing) {
            qApp.errorEmitted(missing)
            return false
        }
        if (hasError)
            return false
        pendingRequest = buildRequest(qApp.createJSONExportData())
        exportRunning = true
        var progress = progressDialogItem()
        if (progress) {
            if (progress.startTask)
                progress.startTask(qsTr("Exporting Movie: "), null)
            else
                progress.title = qsTr("Exporting Movie: ")
            if (progress.progressView) {
                progress.progressView.indeterminate = true
                progress.progressView.status = qsTr("Preparing the movie frames")
            }
            progress.open()
        }
        sendTimer.restart()
        return true
    }

    function sendPendingRequest() {
        if (pendingRequest === null)
            return
        var request = pendingRequest
        pendingRequest = null
        sendTimer.stop()
        statusSeen = false
        qApp.exportAsMovie(request)
        // No report at all: the save dialog was cancelled or the exporter
        // refused the request.
        if (!statusSeen) {
            exportRunning = false
            var progress = progressDialogItem()
            if (progress && progress.visible)
                progress.close()
        }
    }

    Connections {
        target: movieExportID.filerByTrasprancySupport
        function onCheckedChanged() {
            movieExportID.updateFormats()
        }
    }

    // The main window's own progress reports.
    Connections {
        target: qApp
        ignoreUnknownSignals: true
        function onProgressStatus(status) {
            if (movieExportID.exportRunning)
                movieExportID.statusSeen = true
        }
        function onProgressFinished() {
            movieExportID.exportRunning = false
        }
    }

    // Sends the waiting request after the next frame has been shown.
    Connections {
        target: movieExportID.pendingRequest !== null ? movieExportID.Window.window : null
        ignoreUnknownSignals: true
        function onFrameSwapped() {
            Qt.callLater(movieExportID.sendPendingRequest)
        }
    }

    // In case no frame is drawn (a hidden window), the request goes anyway.
    Timer {
        id: sendTimer
        interval: 250
        onTriggered: movieExportID.sendPendingRequest()
    }
}
