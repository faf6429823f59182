import QtQuick 2.15
import QtTest 1.15
import TilewrightTest 1.0
import "WindowFixture.js" as Fixture

// Undo and redo of an import in the real window, with the real preloader:
// the rows come back sized, without loading their images on the GUI thread,
// and nothing cuts frames from rows that are still waiting for their sizes.
TestCase {
    id: testCase
    name: "ImportRedo"
    when: windowShown

    property var win: null
    property var grid: null
    property string folder: ""
    // The provider's cache keeps 99 images: an import of more leaves the
    // first ones out of it.
    readonly property int manyFrames: 120

    Rectangle {
        id: picture
        width: 24
        height: 16
        color: "teal"
    }

    SignalSpy { id: sheetSpy; target: win; signalName: "exportAsSheet" }
    SignalSpy { id: errorSpy; target: ExportProbe; signalName: "error" }

    // n files of the picture, named after prefix; their URLs.
    function makeFiles(prefix, n) {
        var urls = []
        var done = false
        picture.grabToImage(function (result) {
            for (var i = 0; i < n; ++i) {
                var path = folder + "/" + prefix + i + ".png"
                verify(result.saveToFile(path), path)
                urls.push("file://" + path)
            }
            done = true
        })
        tryVerify(function () { return done }, 5000, "fixture pictures")
        return urls
    }

    function importFiles(files) {
        TW.holdFrames = true
        verify(grid.importUrls(["file:///chosen/frames.gif"], -1))
        verify(TW.finishFrames(files))
        tryCompare(grid, "importRunning", false, 60000)
        compare(grid.undoMangerStack.undoText, "Import Images")
    }

    // The rows whose frame is not the picture's size.
    function wrongSizes() {
        var model = grid.viewModel
        var wrong = []
        for (var i = 0; i < model.count; ++i) {
            var entry = model.json[i]
            if (entry.imageSize.width !== picture.width || entry.imageSize.height !== picture.height
                    || entry.frameRect.width !== picture.width || entry.frameRect.height !== picture.height
                    || entry.imageTrimRect.width !== picture.width
                    || entry.imageSheetClippingRect.height !== picture.height)
                wrong.push(i + ": " + entry.imageSize + " " + entry.frameRect)
        }
        return wrong
    }

    function initTestCase() {
        win = Fixture.createWindow(testCase)
        grid = win.documentView
        folder = TW.getMainTempDirectory()
        waitForRendering(win.contentItem)
    }

    function cleanupTestCase() {
        win.destroy()
    }

    function init() {
        tryVerify(function () { return !grid.importRunning && !grid.undoMangerStack.isCreatingGroup },
                  20000, "document idle")
        TW.reset()
        win.clearDocument()
        compare(grid.viewModel.count, 0)
        sheetSpy.clear()
        errorSpy.clear()
    }

    function cleanup() {
        TW.holdSizes = false
        var dialog = findChild(win, "exportAsSheetDialog")
        if (dialog && dialog.visible)
            dialog.close()
    }

    // The redone rows are the undone ones, sized, although most of their
    // images have left the cache: nothing is loaded for them on the GUI
    // thread, or at all. The file that could not be read added no frame and
    // is not reported again.
    function test_redoKeepsTheSizes() {
        var files = makeFiles("many", manyFrames)
        files.splice(7, 0, "file://" + folder + "/no-such-frame.png")
        importFiles(files)
        compare(grid.viewModel.count, manyFrames)
        compare(wrongSizes(), [])
        tryCompare(errorSpy, "count", 1)
        grid.undoAction.trigger()
        compare(grid.viewModel.count, 0)
        TW.clearCalls()
        grid.redoAction.trigger()
        compare(grid.viewModel.count, manyFrames)
        compare(wrongSizes(), [])
        verify(!grid.sizesLoading)
        compare(grid.viewModel.cellWidth, picture.width)
        compare(grid.viewModel.canvasSize, Qt.size(picture.width, picture.height * manyFrames))
        // Later passes load nothing either.
        wait(300)
        compare(TW.callCount("loadFrameImage"), 0)
        compare(TW.callCount("preloadFrameSizes"), 0)
        compare(errorSpy.count, 1)
        compare(wrongSizes(), [])
        compare(grid.undoMangerStack.undoText, "Import Images")
    }

    // A row that is undone before it has its size comes back without it,
    // and gets it off the GUI thread.
    function test_rowUndoneBeforeItsSize() {
        var files = makeFiles("early", 2)
        TW.holdSizes = true
        grid.viewModel.addImages(files, -1)
        tryCompare(TW, "heldSizes", 2)
        verify(grid.sizesLoading)
        grid.undoMangerStack.undo()
        grid.undoMangerStack.redo()
        compare(grid.viewModel.count, 2)
        verify(TW.releaseSizes(TW.heldSizes))
        tryCompare(grid, "sizesLoading", false)
        compare(wrongSizes(), [])
        compare(TW.callCount("loadFrameImage"), 0)
    }

    function exportSheetNow() {
        var dialog = findChild(win, "exportAsSheetDialog")
        if (!dialog || !dialog.visible) {
            findChild(win, "exportAsSheetAction").trigger()
            dialog = findChild(win, "exportAsSheetDialog")
            tryCompare(dialog, "visible", true)
        }
        return { dialog: dialog, sent: dialog.contents.exportSheet() }
    }

    // Writes the request the window sent; the sheet's size.
    function writtenSheet(name) {
        compare(sheetSpy.count, 1)
        var out = ExportProbe.makeFolder(name)
        ExportProbe.sheet(sheetSpy.signalArguments[0][0], out + "/sheet")
        return TW.imageSize(TW.nativePathToUrl(out + "/sheet.png"))
    }

    function test_exportWhileSizesLoad_data() {
        return [
            { tag: "redone import", redo: true },
            { tag: "rows waiting for their sizes", redo: false },
        ]
    }

    // An export asked for while rows are sized cuts no 1 x 1 frames: after
    // a redo the rows have their sizes at once; rows still waiting for
    // theirs keep Export disabled, with the reason, until they have them.
    function test_exportWhileSizesLoad(data) {
        var files = makeFiles(data.redo ? "redone" : "waiting", 3)
        if (data.redo) {
            importFiles(files)
            grid.undoAction.trigger()
            TW.holdSizes = true
            grid.redoAction.trigger()
        } else {
            TW.holdSizes = true
            grid.viewModel.addImages(files, -1)
        }
        compare(grid.viewModel.count, 3)
        var attempt = exportSheetNow()
        if (!data.redo) {
            verify(!attempt.sent)
            compare(sheetSpy.count, 0)
            compare(attempt.dialog.contents.problemLabel.text, "Waiting for the frames' sizes to load")
            verify(!findChild(attempt.dialog, "exportSheetButton").enabled)
            verify(!grid.trimFramesKeepCenteredAction.enabled)
            verify(TW.releaseSizes(TW.heldSizes))
            tryCompare(grid, "sizesLoading", false)
            tryVerify(function () { return findChild(attempt.dialog, "exportSheetButton").enabled })
            compare(attempt.dialog.contents.problemLabel.text, "")
            attempt = exportSheetNow()
        }
        verify(attempt.sent)
        compare(writtenSheet("sheet-" + (data.redo ? "redone" : "waiting")),
                Qt.size(picture.width, 3 * picture.height))
    }
}
