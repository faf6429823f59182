import QtQuick 2.15
import QuickFuture 1.0
import "estimate.js" as Estimate

// Adds the frame files of one import to the document one at a time: the next
// file is added only once the previous one's image has been loaded (or has
// failed to load), and the whole import is one undo step.
//
// The controller's preloader loads the files' images into the provider's
// cache one after another, in the list's order, on a thread of its own
// (preloadFrameImages); each loaded size comes back as frameImageLoaded. The
// pacing adds the files at the head of the list whose images have arrived,
// with their sizes, and counts them; a file whose image has no size could
// not be read (the provider has said so) and adds no frame. Adding works in
// slices of about sliceMilliseconds, between which the window is drawn and
// input handled, so the adding never waits for a render pass, and the GUI
// thread adds frames while the next images load. Within a slice the loaded
// files go into the model in runs (addLoadedImages), each run one change of
// the document; every file is still logged and counted in order, and the
// status line and progress show the last count when the slice ends, when
// the slice's added files join the progress details too. A row's
// tile finds its image in the cache, so a file is read once and a bad file
// reported once.
//
// Without loadImages (a test of the pacing alone) the pacing adds the head's
// row first and waits for the reports: the provider's (updateProgress, which
// counts only for the file at the head of the list) or the tile's
// (frameLoaded, frameFailed).
Item {
    id: pacing

    // Set by the grid.
    property var model: null
    property var undoManager: null
    property var dialog: null
    // Makes the progress dialog when none was handed in yet; returns it.
    property var makeDialog: null
    property var controller: null
    // Raises the root window's progressValue.
    property var reportProgress: null
    // Whether the pacing has the images loaded before it adds their rows (a
    // test of the pacing alone makes the reports by hand).
    property bool loadImages: true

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
    // Each import's splitting result is taken only by that import.
    property int generation: 0
    // The preloader's run for this import (0: none) and the sizes of the
    // images it has delivered that are not added yet, in the list's order.
    property int preloadTicket: 0
    property var loadedSizes: []
    // How long one slice of loading and adding holds the GUI thread.
    property int sliceMilliseconds: 40
    // A slice is running: reports count, the slice adds the next file.
    property bool pumping: false
    // What adding one frame has cost lately, in milliseconds, measured over
    // whole slices: a slice adds as many loaded files at once as fit in
    // what is left of it. Kept within bounds: the first frames cost far
    // more than the others (their contents are made, the first ones
    // compiled), and a run must not shrink to a file at a time for that.
    property real rowMilliseconds: 1
    readonly property real rowMillisecondsMax: 2
    // The status line of the last file a slice counted, shown (with the
    // progress) when the slice ends: nothing is drawn in between.
    property string pendingStatus: ""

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
        if (!dialog && makeDialog)
            dialog = makeDialog()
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
            // Every file once, one per line.
            dialog.progressView.details = qsTr("Processing \n") + files.join("\n") + "\n"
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
        if (loadImages) {
            loadedSizes = []
            preloadTicket = controller.preloadFrameImages(imagesToImport.slice())
        } else {
            addHead()
        }
    }

    function addHead() {
        appendAdded([imagesToImport[0]])
        model.addImages([imagesToImport[0]], indexToImport)
        pendingObjID = model.count > 0 ? model.get(model.count - 1).objID : null
    }

    Connections {
        target: pacing.controller
        ignoreUnknownSignals: true
        function onFrameImageLoaded(ticket, id, size) {
            pacing.imageLoaded(ticket, id, size)
        }
    }

    // The preloader delivers the next image of the import.
    function imageLoaded(ticket, id, size) {
        if (!running || !loadImages || ticket !== preloadTicket)
            return
        loadedSizes.push(size)
        if (!pumping && !pumpTimer.running)
            pumpTimer.start()
    }

    Timer {
        id: pumpTimer
        interval: 0
        repeat: false
        onTriggered: pacing.pump()
    }

    // Adds the loaded files at the head of the list, lays out and counts
    // their frames, for about sliceMilliseconds; the next slice follows on a
    // later pass of the event loop. The files go into the document in runs,
    // as many as the time left allows, each run with one change of the
    // model.
    function pump() {
        if (!running || pumping)
            return
        pumping = true
        var begin = now()
        var first = true
        var added = { rows: 0, ms: 0, urls: [] }
        while (running && loadedSizes.length > 0 && imagesToImport.length > 0) {
            var left = sliceMilliseconds - (now() - begin)
            if (!first && left <= 0)
                break
            first = false
            var n = Math.min(loadedSizes.length, imagesToImport.length,
                             Math.max(1, Math.floor(left / rowMilliseconds)))
            addLoaded(n, added)
        }
        pumping = false
        // Slices too short for the clock's milliseconds say little.
        if (added.rows >= 8 || added.ms >= 8) {
            var perRow = Math.min(rowMillisecondsMax, added.ms / added.rows)
            rowMilliseconds = Math.max(0.02, (rowMilliseconds + perRow) / 2)
        }
        // The slice's files join the log in one go, with the status line.
        appendAdded(added.urls)
        if (pendingStatus !== "")
            showProgress(pendingStatus)
        if (running && imagesToImport.length === 0)
            finish()
        else if (running && loadedSizes.length > 0)
            pumpTimer.start()
    }

    // Adds the first n loaded files (those whose image has a size: one that
    // could not be read adds no frame) and counts them, in order; the rows
    // added, their files and the time the model took go into added.
    function addLoaded(n, added) {
        var urls = []
        var sizes = []
        for (var k = 0; k < n; ++k) {
            var size = loadedSizes[k]
            if (size && size.width > 0 && size.height > 0) {
                urls.push(imagesToImport[k])
                sizes.push(size)
            }
        }
        loadedSizes.splice(0, n)
        if (urls.length > 0) {
            var begin = now()
            model.addLoadedImages(urls, sizes)
            added.ms += now() - begin
            added.rows += urls.length
            for (k = 0; k < urls.length; ++k)
                added.urls.push(urls[k])
        }
        for (k = 0; k < n && running; ++k)
            countHead()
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

    // A tile that reports the provider's placeholder size while its file is
    // still pending shows the failure placeholder: the file could not be
    // read. The provider has told the user which file; the frame leaves the
    // document again (inside the import's group), and the import goes on
    // with the next file, so it ends with the good frames only.
    function frameFailed(objID, size) {
        if (!running || pendingObjID === null || objID !== pendingObjID || !size
                || size.width !== failurePlaceholderSize.width
                || size.height !== failurePlaceholderSize.height)
            return false
        var index = model.indexOfId(objID)
        if (index >= 0)
            model.deleteImages([index])
        countHead()
        return true
    }

    function countHead() {
        pendingObjID = null
        imagesToImport.shift()
        processed += 1
        var t = now()
        totalTime += t - lastTime
        lastTime = t
        averageTime = Math.floor(totalTime / processed)
        var status = qsTr("Processing ") + processed + qsTr(" of ") + endValue
                + qsTr(" Files Estimated Time To Complete ")
                + Estimate.estimateText(averageTime, endValue - processed)
        console.log(status)
        // A slice shows its last status line and ends the import itself.
        if (pumping) {
            pendingStatus = status
            return
        }
        showProgress(status)
        if (imagesToImport.length === 0)
            finish()
        else
            addHead()
    }

    // Each added file's URL on a line of its own in the log; the list of
    // files set at the start ends with a line break, so the first one starts
    // a line.
    function appendAdded(urls) {
        if (dialog && urls.length > 0)
            dialog.progressView.appendDetails(urls.join("\n") + "\n")
    }

    function showProgress(status) {
        pendingStatus = ""
        if (dialog)
            dialog.progressView.status = status
        if (typeof reportProgress === "function")
            reportProgress(processed / endValue)
    }

    function closeGroup() {
        running = false
        pumpTimer.stop()
        if (preloadTicket !== 0 && controller !== null)
            controller.cancelFrameImages()
        preloadTicket = 0
        loadedSizes = []
        pendingObjID = null
        pendingStatus = ""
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
}
