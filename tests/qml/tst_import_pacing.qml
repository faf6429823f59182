import QtQuick 2.15
import QtTest 1.15
import "qrc:/"
import "qrc:/ui/views"
import "qrc:/ui/dialogs"

// Import pacing. The first case runs the pacing alone over a model without
// tiles, so only the reports a test makes count; the second runs it in the
// grid with real tiles that load through the real provider.
Item {
    id: root
    width: 900
    height: 700

    property var qApp: root
    property bool isdarkMode: false
    property var settings: null
    property color sBackgroundColor: "white"
    property var errors: []
    signal errorEmitted(var error)
    signal progressValue(var value)
    onErrorEmitted: errors.push(error)

    property var progressValues: []

    ProgressDialog {
        id: progressDialog
    }

    UndoManager {
        id: undoManager
    }

    ImageTileModel {
        id: bareModel
        undoStack: undoManager
    }

    ImportPacing {
        id: pacing
        model: bareModel
        undoManager: undoManager
        dialog: progressDialog
        controller: TW
        loadImages: false
        reportProgress: function (value) { root.progressValues.push(value) }
    }

    UndoManager {
        id: loadedUndo
    }

    ImageTileModel {
        id: loadedModel
        undoStack: loadedUndo
    }

    // The pacing with the preloader's reports, which the test hands out.
    ImportPacing {
        id: loadedPacing
        model: loadedModel
        undoManager: loadedUndo
        dialog: progressDialog
        controller: TW
        reportProgress: function (value) { root.progressValues.push(value) }
    }

    SignalSpy {
        id: insertedSpy
        target: loadedModel
        signalName: "rowsInserted"
    }

    ImageGridView {
        id: grid
        y: 0
        width: 600
        height: 600
        availableWidth: 600
        availableHeight: 600
    }

    TestCase {
        name: "ImportPacing"
        when: windowShown

        function init() {
            TW.reset()
            TW.holdFrames = true
            if (pacing.busy)
                pacing.cancel()
            bareModel.clear()
            undoManager.clear()
            root.progressValues = []
            root.errors = []
        }

        function cleanup() {
            if (progressDialog.visible)
                progressDialog.close()
            tryCompare(progressDialog, "visible", false)
        }

        function status() {
            return progressDialog.progressView.status
        }

        function sources() {
            var list = []
            for (var i = 0; i < bareModel.count; ++i)
                list.push(String(bareModel.get(i).imageFrame))
            return list
        }

        function startWith(files) {
            verify(pacing.importUrls(["file:///chosen/a.gif"], -1))
            verify(pacing.splitting)
            compare(progressDialog.title, "Importing Images Progress")
            compare(status(), "Importing 1")
            verify(progressDialog.progressView.indeterminate)
            verify(progressDialog.canCancel)
            verify(TW.finishFrames(files))
            tryCompare(pacing, "splitting", false)
        }

        function test_threeStillsOneStep() {
            var files = ["file:///f/a.png", "file:///f/b.png", "file:///f/c.png"]
            startWith(files)
            verify(pacing.running)
            compare(status(), "Processing 0 of 3 Files")
            verify(!progressDialog.progressView.indeterminate)
            // One file at a time.
            compare(sources(), [files[0]])
            compare(bareModel.columns, 1)
            verify(pacing.updateProgress(files[0]))
            compare(sources(), files.slice(0, 2))
            verify(status().indexOf("Processing 1 of 3 Files Estimated Time To Complete ") === 0)
            verify(pacing.updateProgress(files[1]))
            verify(pacing.updateProgress(files[2]))
            verify(!pacing.running)
            compare(sources(), files)
            compare(root.progressValues, [1 / 3, 2 / 3, 1])
            // The list of files, then each file on its own line as it was added.
            compare(progressDialog.progressView.details,
                    "Processing \n" + files.join("\n") + "\n" + files.join("\n") + "\n")
            tryCompare(progressDialog, "visible", false)
            verify(progressDialog.okEnabled)
            compare(progressDialog.cancelFunction, null)
            // One step; members applied once; the flag back off after the group.
            compare(undoManager.undoText, "Import Images")
            verify(!undoManager.autoCallRedoGroup)
            verify(!undoManager.isCreatingGroup)
            undoManager.undo()
            compare(bareModel.count, 0)
            verify(!undoManager.undoAllowed)
            undoManager.redo()
            compare(sources(), files)
        }

        function test_otherReportsIgnored() {
            var files = ["file:///f/a.png", "file:///f/b.png"]
            startWith(files)
            verify(!pacing.updateProgress("file:///f/b.png"))
            verify(!pacing.updateProgress("file:///elsewhere/x.png"))
            verify(!pacing.frameLoaded(12345))
            compare(pacing.processed, 0)
            compare(sources(), [files[0]])
            // The tile of the added row counts.
            verify(pacing.frameLoaded(bareModel.get(0).objID))
            compare(pacing.processed, 1)
            // Its image report arriving late does not count again.
            verify(!pacing.updateProgress(files[0]))
            compare(pacing.processed, 1)
            compare(sources(), files)
        }

        function test_sameFileTwiceInTheList() {
            var files = ["file:///f/same.png", "file:///f/same.png"]
            startWith(files)
            verify(pacing.updateProgress(files[0]))
            compare(pacing.processed, 1)
            compare(pacing.imagesToImport, [files[1]])
            compare(bareModel.count, 2)
            verify(pacing.updateProgress(files[1]))
            compare(pacing.processed, 2)
            verify(!pacing.running)
            compare(bareModel.count, 2)
        }

        function test_sameImportTwice() {
            var files = ["file:///f/a.png", "file:///f/b.png"]
            for (var round = 0; round < 2; ++round) {
                startWith(files)
                compare(status(), "Processing 0 of 2 Files")
                verify(pacing.updateProgress(files[0]))
                verify(pacing.updateProgress(files[1]))
                verify(!pacing.updateProgress(files[1]))
                verify(status().indexOf("Processing 2 of 2 Files") === 0, status())
                verify(!pacing.running)
            }
            compare(bareModel.count, 4)
        }

        function test_cancelWhileSplitting() {
            verify(pacing.importUrls(["file:///chosen/a.mp4"], -1))
            progressDialog.open()
            tryCompare(progressDialog, "opened", true)
            verify(progressDialog.cancel())
            compare(TW.callCount("cancelImport"), 1)
            verify(!pacing.busy)
            tryCompare(progressDialog, "visible", false)
            compare(bareModel.count, 0)
            verify(!undoManager.undoAllowed)
            verify(!undoManager.isCreatingGroup)
        }

        function test_cancelWhileAdding() {
            var files = ["file:///f/a.png", "file:///f/b.png", "file:///f/c.png"]
            startWith(files)
            verify(pacing.updateProgress(files[0]))
            compare(bareModel.count, 2)
            verify(progressDialog.cancel())
            verify(!pacing.running)
            compare(TW.callCount("cancelImport"), 0)
            compare(bareModel.count, 2)
            verify(!pacing.updateProgress(files[1]))
            compare(bareModel.count, 2)
            compare(undoManager.undoText, "Import Images")
            verify(!undoManager.autoCallRedoGroup)
            undoManager.undo()
            compare(bareModel.count, 0)
            // A second cancel after the end does nothing.
            pacing.cancel()
            verify(!progressDialog.cancel())
            verify(!undoManager.isCreatingGroup)
        }

        function test_cancelAfterTheEnd() {
            startWith(["file:///f/a.png"])
            verify(pacing.updateProgress("file:///f/a.png"))
            verify(!pacing.running)
            compare(progressDialog.cancelFunction, null)
            pacing.cancel()
            compare(undoManager.undoText, "Import Images")
            verify(undoManager.undoAllowed)
            compare(bareModel.count, 1)
        }

        function test_emptyOrFailedResult_data() {
            return [ { tag: "empty list", empty: true }, { tag: "no result", empty: false } ]
        }

        function test_emptyOrFailedResult(data) {
            verify(pacing.importUrls(["file:///chosen/broken.mp4"], -1))
            progressDialog.open()
            if (data.empty)
                verify(TW.finishFrames([]))
            else
                verify(TW.finishFramesWithoutResult())
            tryCompare(pacing, "busy", false)
            tryCompare(progressDialog, "visible", false)
            verify(progressDialog.okEnabled)
            compare(bareModel.count, 0)
            verify(!undoManager.undoAllowed)
            verify(!undoManager.isCreatingGroup)
        }

        function test_secondImportRefusedWhileBusy() {
            startWith(["file:///f/a.png", "file:///f/b.png"])
            verify(!pacing.importUrls(["file:///f/c.png"], -1))
            compare(TW.pendingFrames, 0)
            compare(pacing.endValue, 2)
            pacing.cancel()
        }
    }

    TestCase {
        name: "ImportIntoGrid"
        when: windowShown

        property string dir: ""

        function saveFixture(name, color) {
            var done = false
            var path = dir + "/" + name
            painter.color = color
            painter.visible = true
            painter.grabToImage(function (result) { done = result.saveToFile(path) })
            tryVerify(function () { return done })
            painter.visible = false
            return "file://" + path
        }

        function init() {
            TW.reset()
            TW.holdFrames = true
            grid.resetToDefaults()
            root.errors = []
            if (dir === "")
                dir = TW.getMainTempDirectory()
        }

        function test_realTilesPaceTheImport() {
            var files = [saveFixture("one.png", "red"), saveFixture("two.png", "green"),
                         saveFixture("three.png", "blue")]
            verify(grid.importUrls(files, -1))
            verify(grid.importRunning)
            verify(TW.finishFrames(files))
            tryCompare(grid, "importRunning", false, 10000)
            compare(grid.viewModel.count, 3)
            for (var i = 0; i < 3; ++i)
                compare(String(grid.viewModel.get(i).imageFrame), files[i])
            compare(grid.undoMangerStack.undoText, "Import Images")
            grid.undoAction.trigger()
            compare(grid.viewModel.count, 0)
        }
    }

    TestCase {
        name: "ImagesLoadedTogether"
        when: windowShown

        function init() {
            TW.reset()
            TW.holdFrames = true
            TW.holdImages = true
            if (loadedPacing.busy)
                loadedPacing.cancel()
            loadedModel.clear()
            loadedUndo.clear()
            root.progressValues = []
            insertedSpy.clear()
        }

        function cleanup() {
            TW.holdImages = false
            if (progressDialog.visible)
                progressDialog.close()
            tryCompare(progressDialog, "visible", false)
        }

        function fixture(name) {
            var done = false
            var path = TW.getMainTempDirectory() + "/" + name
            painter.color = "teal"
            painter.visible = true
            painter.grabToImage(function (result) { done = result.saveToFile(path) })
            tryVerify(function () { return done })
            painter.visible = false
            return "file://" + path
        }

        // Images that arrive together go into the document in one run, the
        // status line and the progress follow once for the run, and a file
        // that cannot be read is counted without a frame.
        function test_imagesArrivingTogether() {
            var files = [fixture("together-a.png"), "file:///nowhere/missing.png",
                         fixture("together-b.png"), fixture("together-c.png")]
            verify(loadedPacing.importUrls(["file:///chosen/many.gif"], -1))
            verify(TW.finishFrames(files))
            tryCompare(loadedPacing, "running", true)
            compare(TW.heldImages, 4)
            compare(loadedModel.count, 0)

            verify(TW.releaseImages(2))
            tryCompare(loadedPacing, "processed", 2)
            compare(loadedModel.count, 1)
            compare(insertedSpy.count, 1)
            compare(root.progressValues, [0.5])
            verify(progressDialog.progressView.status.indexOf(
                       "Processing 2 of 4 Files Estimated Time To Complete ") === 0,
                   progressDialog.progressView.status)

            verify(TW.releaseImages(2))
            tryCompare(loadedPacing, "running", false)
            compare(insertedSpy.count, 2)
            compare(root.progressValues, [0.5, 1])
            compare(progressDialog.progressView.status,
                    "Processing 4 of 4 Files Estimated Time To Complete 0ms")
            compare(loadedModel.count, 3)
            var expected = [files[0], files[2], files[3]]
            for (var i = 0; i < 3; ++i) {
                var row = loadedModel.get(i)
                compare(String(row.imageFrame), expected[i])
                compare(row.imageSize, Qt.size(painter.width, painter.height))
                compare(row.frameRect, Qt.rect(0, 0, painter.width, painter.height))
            }
            compare(loadedModel.cellWidth, painter.width)
            compare(loadedUndo.undoText, "Import Images")
            loadedUndo.undo()
            compare(loadedModel.count, 0)
            verify(!loadedUndo.undoAllowed)
        }
    }

    // The progress details of an import whose images arrive in batches: the
    // list of files, then each added file's URL on a line of its own, in
    // order, a batch at a time; a file that cannot be read adds no frame
    // and no line.
    TestCase {
        name: "ImportDetails"
        when: windowShown

        function init() {
            TW.reset()
            TW.holdFrames = true
            TW.holdImages = true
            if (loadedPacing.busy)
                loadedPacing.cancel()
            loadedModel.clear()
            loadedUndo.clear()
        }

        function cleanup() {
            TW.holdImages = false
            if (progressDialog.visible)
                progressDialog.close()
            tryCompare(progressDialog, "visible", false)
        }

        function fixture(name) {
            var done = false
            var path = TW.getMainTempDirectory() + "/" + name
            painter.color = "olive"
            painter.visible = true
            painter.grabToImage(function (result) { done = result.saveToFile(path) })
            tryVerify(function () { return done })
            painter.visible = false
            return "file://" + path
        }

        function test_addedFilesOnTheirOwnLines_data() {
            return [
                { tag: "one file", files: ["d-one.png"], batches: [1] },
                { tag: "five files together", files: ["d-a.png", "d-b.png", "d-c.png", "d-d.png", "d-e.png"],
                  batches: [5] },
                { tag: "five files one by one", files: ["d-a.png", "d-b.png", "d-c.png", "d-d.png", "d-e.png"],
                  batches: [1, 1, 1, 1, 1] },
                { tag: "unreadable file between", files: ["d-a.png", null, "d-b.png", "d-c.png"],
                  batches: [2, 2] }
            ]
        }

        function test_addedFilesOnTheirOwnLines(data) {
            var files = []
            var added = []
            for (var i = 0; i < data.files.length; ++i) {
                var url = data.files[i] !== null ? fixture(data.files[i])
                                                 : "file:///nowhere/unreadable-" + i + ".png"
                files.push(url)
                if (data.files[i] !== null)
                    added.push(url)
            }
            var view = progressDialog.progressView
            verify(loadedPacing.importUrls(["file:///chosen/many.gif"], -1))
            verify(TW.finishFrames(files))
            tryCompare(loadedPacing, "running", true)
            var list = "Processing \n" + files.join("\n") + "\n"
            compare(view.details, list)
            var released = 0
            for (var b = 0; b < data.batches.length; ++b) {
                verify(TW.releaseImages(data.batches[b]))
                released += data.batches[b]
                tryCompare(loadedPacing, "processed", released)
                var shown = added.filter(function (u) { return files.indexOf(u) < released })
                compare(view.details, list + shown.map(function (u) { return u + "\n" }).join(""),
                        "after batch " + b)
            }
            verify(!loadedPacing.running)
            compare(loadedModel.count, added.length)
            var lines = view.details.split("\n")
            compare(lines[0], "Processing ")
            compare(lines.slice(1, 1 + files.length), files)
            compare(lines.slice(1 + files.length), added.concat([""]))
            // The text area shows the whole log.
            tryCompare(view.textArea, "text", view.details)
        }
    }

    Rectangle {
        id: painter
        x: 700
        width: 32
        height: 24
        visible: false
    }
}
