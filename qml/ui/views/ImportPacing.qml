import QtQuick 2.15
import QtQuick.Window 2.15
import QuickFuture 1.0
import "estimate.js" as Estimate

// Adds the frame files of one import to the document one at a time: the next
// file is added only once the previous one's tile has loaded (or failed to
// load) its image, and the whole import is one undo step.
//
// A frame counts as processed when the controller reports its image
// (updateProgress, which counts only for the file at the head of the list) or
// its tile reports the loaded size (frameLoaded, keyed by the row's id). The
// grid's tiles report through frameFailed first: a tile whose file is still
// pending when it reports the failure placeholder could not be read, and its
// frame is removed again.
Item {
    id: pacing

    // Set by the grid.
    property var model: null
    property var undoManager: null
    property var dialog: null
    property var controller: null
    property var window: null
    // Raises the root window's progressValue.
    property var reportProgress: null

    // Files still to be added; the first is the one being added or waited for.
    property var imagesToImport: []
    property var indexToImport: null
    property string undoGroupName: ""
    property real lastTime: 0
    property int totalTime: 0
    property int averageTime: 0
    property int processed: 0
    property int endValue: 1
    property bool running: false
    // The controller is splitting animations into frame files.
    property bool splitting: false
    readonly property bool busy: running || splitting
    // Id of the row added for the head of the list, until it is counted.
    property var pendingObjID: null
    // Tiles load their pictures while the window is drawn, so the adding
    // waits while the window is minimised and goes on when it is restored.
    readonly property bool paused: running && windowMinimised
    // Each import's splitting result is taken only by that import.
    property int generation: 0

    readonly property bool windowMinimised: window !== null
                                            && window.visibility === Window.Minimized

    signal importFinished()

    function now() {
        return Date.now()
    }

    // Starts an import of the chosen or dropped files. Refused (false) while
    // another import runs.
    function importUrls(urls, insertionIndex) {
        if (busy || controller === null || !urls || urls.length === 0)
            return false
        var list = []
        for (var i = 0; i < urls.length; ++i)
            list.push(String(urls[i]))
        generation += 1
        var myGeneration = generation
        splitting = true
        if (dialog) {
            dialog.startTask(qsTr("Importing Images Progress"), cancelSplitting)
            dialog.progressView.indeterminate = true
            dialog.progressView.value = 0
            dialog.progressView.details = qsTr("Importing...\n")
            dialog.progressView.status = qsTr("Importing ") + list.length
            dialog.open()
        }
        var future = controller.getFramesOfAnimations(list)
        Future.onFinished(future, function (result) {
            if (myGeneration === generation && splitting)
                framesKnown(result, insertionIndex)
        })
        return true
    }

    // The controller's split was cancelled: it never reports.
    function cancelSplitting() {
        if (!splitting)
            return
        splitting = false
        generation += 1
        controller.cancelImport()
        if (dialog && dialog.visible)
            dialog.close()
        importFinished()
    }

    // The frame files of the import are known.
    function framesKnown(list, insertionIndex) {
        splitting = false
        var files = []
        if (list && list.length !== undefined) {
            for (var i = 0; i < list.length; ++i)
                files.push(String(list[i]))
        }
        if (files.length === 0) {
            if (dialog)
                dialog.finished(true)
            importFinished()
            return
        }
        if (dialog) {
            dialog.progressView.status = qsTr("Processing ") + qsTr("0 of ") + files.length
                    + qsTr(" Files")
            dialog.progressView.details = qsTr("Processing \n") + files.join("\n")
            dialog.progressView.indeterminate = false
            dialog.progressView.value = 0
            dialog.cancelFunction = cancel
        }
        imagesToImport = files
        indexToImport = insertionIndex
        undoGroupName = qsTr("Import Images")
        start()
    }

    function start() {
        if (running)
            return
        processed = 0
        totalTime = 0
        averageTime = 0
        lastTime = now()
        endValue = imagesToImport.length
        running = true
        // Members run as they are pushed, so each frame shows at once; the
        // group is recorded without running them again.
        undoManager.autoCallRedoGroup = true
        undoManager.beginGroup(undoGroupName)
        addHead()
    }

    function addHead() {
        var url = imagesToImport[0]
        if (dialog)
            dialog.progressView.appendDetails(url + "\n")
        model.addImages([url], indexToImport)
        pendingObjID = model.count > 0 ? model.get(model.count - 1).objID : null
    }

    // The controller reports an image delivered by the provider.
    function updateProgress(url) {
        if (!running || imagesToImport.length === 0 || pendingObjID === null)
            return false
        if (String(url) !== imagesToImport[0])
            return false
        countHead()
        return true
    }

    // A tile reports its loaded image (or the failure placeholder).
    function frameLoaded(objID) {
        if (!running || pendingObjID === null || objID !== pendingObjID)
            return false
        countHead()
        return true
    }

    // The provider's stand-in for an image it could not read (8 x 8).
    readonly property size failurePlaceholderSize: Qt.size(8, 8)

    // The grid's tiles report every load, good or failed. The provider's
    // report of a good image is queued before its tile learns of the load,
    // so it arrives first: a tile that reports the provider's placeholder
    // size while its file is still pending shows the failure placeholder, the
    // file could not be read. The provider has told the user which file; the
    // frame leaves the document again (inside the import's group), and the
    // import goes on with the next file, so it ends with the good frames only.
    function frameFailed(objID, size) {
        if (!running || pendingObjID === null || objID !== pendingObjID || !size
                || size.width !== failurePlaceholderSize.width
                || size.height !== failurePlaceholderSize.height)
            return false
        for (var i = model.count - 1; i >= 0; --i) {
            if (model.get(i).objID === objID) {
                model.deleteImages([i])
                break
            }
        }
        countHead()
        return true
    }

    function countHead() {
        pendingObjID = null
        var rest = imagesToImport.slice(1)
        imagesToImport = rest
        processed += 1
        var t = now()
        totalTime += t - lastTime
        lastTime = t
        averageTime = Math.floor(totalTime / processed)
        var status = qsTr("Processing ") + processed + qsTr(" of ") + endValue
                + qsTr(" Files Estimated Time To Complete ")
                + Estimate.estimateText(averageTime, endValue - processed)
        console.log(status)
        if (dialog)
            dialog.progressView.status = paused ? pausedStatus() : status
        if (typeof reportProgress === "function")
            reportProgress(processed / endValue)
        if (imagesToImport.length === 0)
            finish()
        else
            addHead()
    }

    function closeGroup() {
        running = false
        pendingObjID = null
        imagesToImport = []
        if (undoManager.isCreatingGroup)
            undoManager.endGroup()
        undoManager.autoCallRedoGroup = false
    }

    function finish() {
        if (!running)
            return
        closeGroup()
        if (dialog)
            dialog.finished(true)
        importFinished()
    }

    // Cancel while frames are being added: the frames added so far stay as
    // one undo step.
    function cancel() {
        if (!running)
            return
        closeGroup()
        if (dialog && dialog.visible)
            dialog.close()
        importFinished()
    }

    function pausedStatus() {
        return qsTr("Paused at ") + processed + qsTr(" of ") + endValue
                + qsTr(" Files while the window is minimised")
    }

    onPausedChanged: {
        if (!dialog)
            return
        if (paused) {
            dialog.progressView.status = pausedStatus()
            dialog.progressView.appendDetails(qsTr("Paused: frames load only while the window is shown; the import goes on when it is restored.\n"))
        } else if (running) {
            dialog.progressView.status = qsTr("Processing ") + processed + qsTr(" of ") + endValue
                    + qsTr(" Files")
            dialog.progressView.appendDetails(qsTr("Resumed.\n"))
        }
    }
}
