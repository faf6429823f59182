import QtQuick 2.15
import QtTest 1.15
import "qrc:/"

// The frame document: edits with undo and redo, the sheet layout (Keep Power
// of Two, columns, cells, canvas) and the frame entries exports carry.
TestCase {
    id: testCase
    name: "ImageTileModel"

    // The main window as the model reaches it.
    property QtObject qApp: QtObject {
        signal errorEmitted(var error)
    }

    SignalSpy {
        id: errorSpy
        target: testCase.qApp
        signalName: "errorEmitted"
    }

    Component {
        id: documentComponent
        Item {
            property alias model: documentModel
            property alias undo: manager
            UndoManager { id: manager }
            ImageTileModel {
                id: documentModel
                undoStack: manager
            }
        }
    }

    property var document: null
    property var model: null
    property var undo: null

    function init() {
        document = createTemporaryObject(documentComponent, testCase)
        model = document.model
        undo = document.undo
        errorSpy.clear()
    }

    function urls(n) {
        var list = []
        for (var i = 0; i < n; ++i)
            list.push("file:///frames/frame_" + i + ".png")
        return list
    }

    // n whole images, loaded at width x height.
    function addLoaded(n, width, height) {
        var first = model.count
        model.addImages(urls(n), -1)
        for (var i = first; i < model.count; ++i)
            model.updateImageSize(i, Qt.size(width, height))
    }

    function rectOf(value) {
        return [value.x, value.y, value.width, value.height]
    }

    function sources() {
        var list = []
        for (var i = 0; i < model.json.length; ++i)
            list.push(model.json[i].source)
        return list
    }

    function undoSteps() {
        var steps = 0
        var texts = []
        while (undo.undoAllowed) {
            texts.push(undo.undoText)
            undo.undo()
            ++steps
        }
        return texts
    }

    function test_startsEmpty() {
        compare(model.count, 0)
        compare(model.columns, 0)
        compare(model.rows, 0)
        compare(model.canvasSize, Qt.size(0, 0))
        compare(model.largestFrameSize, Qt.size(-1, -1))
        compare(model.json, [])
        compare(model.powerOftwo, false)
        compare(model.overideLargestFrameSize, false)
        compare(model.validColumnsMin, 1)
        compare(model.validColumnsMax, 0)
    }

    function test_addThree() {
        model.addImages(urls(3), -1)
        compare(model.count, 3)
        compare(model.columns, 1)
        compare(model.rows, 3)
        compare(model.get(0).objID, -1999999999)
        compare(model.get(1).objID, -1999999998)
        compare(model.get(2).objID, -1999999997)
        compare(model.get(0).name, "Green")
        compare(model.get(0).colorCode, "green")
        compare(model.get(0).imageFrame, "file:///frames/frame_0.png")
        // Placeholders until the images load.
        compare(rectOf(model.get(0).frameRect), [0, 0, 1, 1])
        compare(model.get(0).imageSize.width, 1)
        compare(rectOf(model.get(0).addRect), [0, 0, -1, -1])
        compare(rectOf(model.get(0).imageClippingRect), [0, 0, 0, 0])
        model.updateImageSize(0, Qt.size(300, 200))
        model.updateImageSize(1, Qt.size(120.5, 250))
        model.updateImageSize(2, Qt.size(50, 50))
        compare(rectOf(model.get(0).frameRect), [0, 0, 300, 200])
        compare(rectOf(model.get(0).imageSheetClippingRect), [0, 0, 300, 200])
        compare(rectOf(model.get(0).imageTrimRect), [0, 0, 300, 200])
        compare(model.largestFrameSize, Qt.size(300, 250))
        compare(model.cellWidth, 300)
        compare(model.cellHeight, 250)
        compare(model.canvasSize, Qt.size(300, 750))
        compare(undoSteps(), ["Add", "Add", "Add"])
        compare(model.count, 0)
    }

    function test_addUndoRedo() {
        addLoaded(2, 40, 30)
        compare(model.count, 2)
        undo.undo()
        compare(model.count, 1)
        compare(model.json.length, 1)
        undo.redo()
        compare(model.count, 2)
        compare(model.get(1).objID, -1999999998)
        compare(sources(), urls(2))
        // The row comes back as it was undone: sized, with its rectangles.
        compare(rectOf(model.get(1).frameRect), [0, 0, 40, 30])
        compare(rectOf(model.get(1).imageSheetClippingRect), [0, 0, 40, 30])
        compare(rectOf(model.get(1).imageTrimRect), [0, 0, 40, 30])
        compare(model.get(1).imageSize, Qt.size(40, 30))
        compare(rectOf(model.json[1].frameRect), [0, 0, 40, 30])
        // A second load of an image changes only its size.
        model.updateImageSize(1, Qt.size(80, 60))
        compare(rectOf(model.get(1).frameRect), [0, 0, 40, 30])
        compare(model.get(1).imageSize.width, 80)
    }

    function test_addWithRectsOfOtherLength() {
        model.addImagesWithRect(urls(2), -1, [Qt.rect(0, 0, -1, -1)])
        compare(model.count, 0)
        compare(undo.undoAllowed, false)
    }

    function test_addSlices() {
        model.addImagesWithRect(["file:///sheet.png", "file:///sheet.png"], null,
                                [Qt.rect(0, 0, 32, -1), Qt.rect(32, 0, 32, -1)])
        compare(rectOf(model.get(1).frameRect), [32, 0, 32, 1])
        model.updateImageSize(1, Qt.size(64, 20))
        compare(rectOf(model.get(1).frameRect), [32, 0, 32, 20])
        compare(rectOf(model.get(1).imageSheetClippingRect), [32, 0, 32, 20])
        compare(rectOf(model.get(1).imageTrimRect), [0, 0, 32, 20])
    }

    function test_removeOnlyFrame() {
        addLoaded(1, 100, 60)
        verify(model.setPowerOfTwo(true))
        compare(model.powerOftwo, true)
        model.deleteImages([0])
        compare(model.count, 0)
        compare(model.columns, 0)
        compare(model.rows, 0)
        compare(model.canvasSize, Qt.size(0, 0))
        compare(model.powerOftwo, false)
        compare(model.validColumns, [])
        compare(undo.undoText, "Remove")
        undo.undo()
        compare(model.count, 1)
        compare(model.columns, 1)
        compare(rectOf(model.get(0).frameRect), [0, 0, 100, 60])
    }

    function test_removeSeveral() {
        addLoaded(4, 10, 10)
        model.deleteImages([1, 3])
        compare(sources(), ["file:///frames/frame_0.png", "file:///frames/frame_2.png"])
        undo.undo()
        undo.undo()
        compare(sources(), urls(4))
        undo.redo()
        undo.redo()
        compare(sources(), ["file:///frames/frame_0.png", "file:///frames/frame_2.png"])
    }

    // Several frames deleted at once, in runs of neighbours or all of them:
    // one "Remove" step per frame, the json in step, and a document emptied
    // that way gets its columns back with its first frame.
    function test_removeMany_data() {
        return [
            { tag: "runs", rows: 7, remove: [0, 1, 3, 4, 5], left: [2, 6] },
            { tag: "last ones", rows: 5, remove: [3, 4], left: [0, 1, 2] },
            { tag: "all", rows: 6, remove: [0, 1, 2, 3, 4, 5], left: [] },
            // Every row with the usual name and colour code.
            { tag: "runs, usual names", rows: 7, remove: [0, 1, 3, 4, 5], left: [2, 6],
              usualNames: true },
            { tag: "all, usual names", rows: 6, remove: [0, 1, 2, 3, 4, 5], left: [],
              usualNames: true }
        ]
    }

    // Every role of a row but addRect, which a row put back by undo lacks.
    function rowState(index) {
        var row = model.get(index)
        return JSON.stringify({
            name: row.name, colorCode: row.colorCode, imageFrame: String(row.imageFrame),
            objID: row.objID, frameRect: rectOf(row.frameRect),
            imageSize: [row.imageSize.width, row.imageSize.height],
            imageSheetClippingRect: rectOf(row.imageSheetClippingRect),
            imageClippingRect: rectOf(row.imageClippingRect),
            imageTrimRect: rectOf(row.imageTrimRect)
        })
    }

    // Files whose pictures have loaded go in as addImages and then
    // updateImageSize for each would put them, with one change of the
    // model: each file is an "Add" step, and one redone later comes back
    // without its size, as addImages adds it.
    function test_addLoadedImages_data() {
        return [
            { tag: "into an empty document", before: 0,
              sizes: [Qt.size(30, 20), Qt.size(12.5, 40), Qt.size(30, 20)] },
            { tag: "after two frames", before: 2, sizes: [Qt.size(64, 8)] },
            { tag: "many", before: 1, sizes: [Qt.size(5, 6), Qt.size(7, 8), Qt.size(9, 10),
                                              Qt.size(11, 12), Qt.size(13, 14)] }
        ]
    }

    function test_addLoadedImages(data) {
        addLoaded(data.before, 10, 10)
        undo.clear()
        var files = data.sizes.map(function(size, i) { return "file:///loaded/f" + i + ".png" })
        var inserted = 0
        var changed = 0
        var onInserted = function() { ++inserted }
        var onChanged = function() { ++changed }
        model.rowsInserted.connect(onInserted)
        model.modelChanged.connect(onChanged)
        model.addLoadedImages(files, data.sizes)
        model.rowsInserted.disconnect(onInserted)
        model.modelChanged.disconnect(onChanged)
        compare(inserted, 1)
        compare(changed, 1)
        compare(model.count, data.before + files.length)
        compare(model.columns, 1)
        var widest = 10
        var tallest = 10
        for (var i = 0; i < files.length; ++i) {
            var index = data.before + i
            var size = data.sizes[i]
            var row = model.get(index)
            compare(String(row.imageFrame), files[i])
            compare(row.imageSize, size)
            compare(rectOf(row.frameRect), [0, 0, size.width, size.height])
            compare(rectOf(row.imageSheetClippingRect), [0, 0, size.width, size.height])
            compare(rectOf(row.imageTrimRect), [0, 0, size.width, size.height])
            compare(rectOf(row.imageClippingRect), [0, 0, 0, 0])
            compare(rectOf(row.addRect), [0, 0, -1, -1])
            compare(row.name, "Green")
            compare(row.colorCode, "green")
            // The frame entry is the row's.
            var entry = model.json[index]
            compare(entry.id, row.objID)
            compare(entry.source, files[i])
            compare(entry.imageSize, size)
            compare(rectOf(entry.frameRect), [0, 0, size.width, size.height])
            if (i > 0)
                compare(row.objID, model.get(index - 1).objID + 1)
            widest = Math.max(widest, size.width)
            tallest = Math.max(tallest, size.height)
        }
        compare(model.largestFrameSize, Qt.size(widest, tallest))
        compare(model.cellWidth, Math.ceil(widest))
        compare(model.cellHeight, Math.ceil(tallest))
        // One step per file, undone from the last.
        for (var k = files.length - 1; k >= 0; --k) {
            compare(undo.undoText, "Add")
            undo.undo()
            compare(model.count, data.before + k)
        }
        compare(undo.undoAllowed, false)
        for (k = 0; k < files.length; ++k)
            undo.redo()
        compare(sources().slice(data.before), files)
        // Each row comes back as it was undone, size and all.
        for (i = 0; i < files.length; ++i) {
            var again = model.get(data.before + i)
            size = data.sizes[i]
            compare(again.imageSize, size)
            compare(rectOf(again.frameRect), [0, 0, size.width, size.height])
            compare(rectOf(again.imageTrimRect), [0, 0, size.width, size.height])
        }
    }

    // Inside a group whose members run as they are pushed (an import), the
    // files are members of the group, and the group's undo takes them all.
    function test_addLoadedImagesInAGroup() {
        addLoaded(1, 10, 10)
        undo.clear()
        undo.autoCallRedoGroup = true
        undo.beginGroup("Import Images")
        model.addLoadedImages(urls(2), [Qt.size(3, 4), Qt.size(5, 6)])
        model.addLoadedImages([urls(3)[2]], [Qt.size(7, 8)])
        compare(model.count, 4)
        undo.endGroup()
        undo.autoCallRedoGroup = false
        compare(undoSteps(), ["Import Images"])
        compare(model.count, 1)
        compare(model.json.length, 1)
    }

    SignalSpy { id: insertedSpy; target: testCase.model; signalName: "rowsInserted" }
    SignalSpy { id: removedSpy; target: testCase.model; signalName: "rowsRemoved" }

    function entriesText() {
        return model.json.map(function (entry) {
            return [entry.id, entry.source, entry.imageSize.width, entry.imageSize.height,
                    entry.frameRect.width, entry.frameRect.height].join(" ")
        })
    }

    // An undone or redone import takes its rows out and puts them back as
    // they were, each in one change of the model; the other edits of a
    // group (a slice's removal and column count) keep their order.
    function test_groupsOfAddsAtOnce() {
        addLoaded(1, 10, 10)
        undo.clear()
        undo.autoCallRedoGroup = true
        undo.beginGroup("Import Images")
        model.addLoadedImages(urls(3).slice(1), [Qt.size(3, 4), Qt.size(5, 6)])
        model.addLoadedImages([urls(4)[3]], [Qt.size(7, 8)])
        undo.endGroup()
        undo.autoCallRedoGroup = false
        var imported = entriesText()
        compare(imported.length, 4)
        removedSpy.clear()
        undo.undo()
        compare(model.count, 1)
        compare(removedSpy.count, 1)
        insertedSpy.clear()
        undo.redo()
        compare(insertedSpy.count, 1)
        compare(entriesText(), imported)
        compare(model.largestFrameSize, Qt.size(10, 10))

        // A slice of the first frame: its cells, then the frame goes, then
        // the column count.
        undo.beginGroup("Slice")
        model.addImagesWithRect(["file:///frames/sheet.png", "file:///frames/sheet.png"], -1,
                                [Qt.rect(0, 0, 2, 3), Qt.rect(2, 0, 2, 3)])
        model.deleteImages([0])
        model.setColumns(2)
        undo.endGroup()
        var sliced = entriesText()
        compare(sliced.length, 5)
        compare(sources(), urls(4).slice(1).concat(["file:///frames/sheet.png", "file:///frames/sheet.png"]))
        compare(model.columns, 2)
        undo.undo()
        compare(entriesText(), imported)
        compare(model.columns, 1)
        undo.redo()
        compare(entriesText(), sliced)
        compare(model.columns, 2)
    }

    // A row renamed behind the model's back keeps its name through a
    // removal of many frames and its undo.
    function test_removeManyAfterRename() {
        addLoaded(4, 10, 10)
        model.setProperty(1, "name", "Blue")
        undo.clear()
        model.deleteImages([0, 1, 2])
        undo.undo()
        undo.undo()
        undo.undo()
        compare(model.count, 4)
        compare(model.get(1).name, "Blue")
        compare(model.get(0).name, "Green")
    }

    function test_rowIds() {
        compare(model.rowIds(), [])
        addLoaded(3, 10, 10)
        var ids = [model.get(0).objID, model.get(1).objID, model.get(2).objID]
        compare(model.rowIds(), ids)
        model.move(2, 0, 1)
        compare(model.rowIds(), [ids[2], ids[0], ids[1]])
    }

    function test_removeMany(data) {
        addLoaded(data.rows, 10, 10)
        verify(model.setColumns(2))
        // Rows that differ in every role the removal must keep.
        model.setRect([1], Qt.rect(2, 3, 5, 6), "imageTrimRect")
        if (!data.usualNames) {
            model.setProperty(2, "name", "Red")
            model.setProperty(2, "colorCode", "red")
        }
        undo.clear()
        var all = urls(data.rows)
        var before = []
        for (var r = 0; r < model.count; ++r)
            before.push(rowState(r))
        model.deleteImages(data.remove)
        compare(sources(), data.left.map(function (k) { return all[k] }))
        compare(model.json.length, data.left.length)
        compare(model.columns, data.left.length === 0 ? 0 : 2)
        for (var i = 0; i < data.remove.length; ++i) {
            compare(undo.undoText, "Remove")
            undo.undo()
        }
        verify(!undo.undoAllowed)
        compare(sources(), all)
        compare(model.json.map(function (e) { return String(e.source) }), all)
        compare(model.columns, 2)
        for (var b = 0; b < model.count; ++b) {
            compare(rowState(b), before[b], "row " + b)
            if (data.remove.indexOf(b) >= 0)
                compare(model.get(b).addRect, undefined, "row " + b)
        }
        for (var k = 0; k < data.remove.length; ++k)
            undo.redo()
        compare(sources(), data.left.map(function (k) { return all[k] }))
        compare(model.columns, data.left.length === 0 ? 0 : 2)
    }

    // A trimmed frame comes back trimmed, also when its image loads again.
    function test_undoDeleteOfTrimmedFrame() {
        addLoaded(1, 300, 200)
        model.setRect([0], Qt.rect(10, 20, 100, 50), "imageTrimRect")
        compare(rectOf(model.get(0).frameRect), [10, 20, 100, 50])
        model.addImages(urls(1), -1)
        model.deleteImages([0])
        undo.undo()
        compare(model.get(0).addRect, undefined)
        compare(rectOf(model.get(0).imageTrimRect), [10, 20, 100, 50])
        model.updateImageSize(0, Qt.size(300, 200))
        compare(rectOf(model.get(0).imageTrimRect), [10, 20, 100, 50])
        compare(rectOf(model.get(0).frameRect), [10, 20, 100, 50])
    }

    function test_setRect_data() {
        return [
            { tag: "all fields", rect: Qt.rect(5, 6, 70, 80), role: "imageTrimRect",
              trim: [5, 6, 70, 80], frame: [5, 6, 70, 80] },
            { tag: "-1 keeps a field", rect: Qt.rect(-1, 4, -1, 30), role: "imageTrimRect",
              trim: [0, 4, 100, 30], frame: [0, 4, 100, 30] },
            { tag: "sheet clip", rect: Qt.rect(10, 0, -1, -1), role: "imageSheetClippingRect",
              trim: [0, 0, 100, 60], frame: [10, 0, 100, 60] },
        ]
    }

    function test_setRect(data) {
        addLoaded(2, 100, 60)
        model.setRect([0, 1], data.rect, data.role)
        compare(undo.undoText, "FrameSet")
        for (var i = 0; i < 2; ++i) {
            compare(rectOf(model.get(i).imageTrimRect), data.trim)
            compare(rectOf(model.get(i).frameRect), data.frame)
        }
        undo.undo()
        compare(rectOf(model.get(0).imageTrimRect), [0, 0, 100, 60])
        compare(rectOf(model.get(1).frameRect), [0, 0, 100, 60])
        compare(model.cellWidth, 100)
        undo.redo()
        compare(rectOf(model.get(1).frameRect), data.frame)
    }

    function test_setRectUnchangedAndMissingRole() {
        addLoaded(1, 100, 60)
        // Logs "Error Could not Set Rect: imageTrimRect".
        model.setRect([0], Qt.rect(0, 0, 100, 60), "imageTrimRect")
        // Recorded even when no row changed.
        compare(undo.undoText, "FrameSet")
        undo.undo()
        compare(undo.undoText, "Add")
        compare(rectOf(model.get(0).frameRect), [0, 0, 100, 60])
        // A role the row does not have is passed over.
        model.setRect([0], Qt.rect(1, 1, 1, 1), "noSuchRole")
        compare(rectOf(model.get(0).frameRect), [0, 0, 100, 60])
    }

    // Trimming the largest frame lowers the cell size.
    function test_largestFollowsShrink() {
        addLoaded(1, 300, 200)
        addLoaded(1, 100, 80)
        compare(model.cellWidth, 300)
        model.setRect([0], Qt.rect(0, 0, 50, 50), "imageTrimRect")
        compare(model.largestFrameSize, Qt.size(100, 80))
        compare(model.cellWidth, 100)
        compare(model.cellHeight, 80)
        undo.undo()
        compare(model.cellWidth, 300)
        model.deleteImages([0])
        compare(model.cellWidth, 100)
    }

    function test_powerOfTwoLayout_data() {
        return [
            { tag: "1 frame", frames: 1, validColumns: [1], columns: 1, rows: 1,
              cell: Qt.size(128, 64), canvas: Qt.size(128, 64) },
            { tag: "5 frames", frames: 5, validColumns: [4], columns: 4, rows: 2,
              cell: Qt.size(128, 64), canvas: Qt.size(512, 128) },
            { tag: "6 frames", frames: 6, validColumns: [4], columns: 4, rows: 2,
              cell: Qt.size(128, 64), canvas: Qt.size(512, 128) },
            { tag: "7 frames", frames: 7, validColumns: [2, 4], columns: 2, rows: 4,
              cell: Qt.size(128, 64), canvas: Qt.size(256, 256) },
            { tag: "8 frames", frames: 8, validColumns: [1, 2, 4, 8], columns: 1, rows: 8,
              cell: Qt.size(128, 64), canvas: Qt.size(128, 512) },
        ]
    }

    function test_powerOfTwoLayout(data) {
        addLoaded(data.frames, 100, 60)
        verify(model.setPowerOfTwo(true))
        compare(model.validColumns, data.validColumns)
        compare(model.columns, data.columns)
        compare(model.rows, data.rows)
        compare(model.largestFrameSize, data.cell)
        compare(model.cellWidth, data.cell.width)
        compare(model.cellHeight, data.cell.height)
        compare(model.canvasSize, data.canvas)
        compare(model.validColumnsMin, data.validColumns[0])
        compare(model.validColumnsMax, data.validColumns[data.validColumns.length - 1])
        // Not recorded.
        compare(undo.undoText, "Add")
        verify(model.setPowerOfTwo(false))
        compare(model.validColumns, [])
        compare(model.columns, 1)
        compare(model.cellWidth, 100)
    }

    // The user's column count survives Keep Power of Two going on and off,
    // by the switch or by trimming, and the trim's undo: a count that the
    // layout allows is kept and owes nothing back; one it changes is
    // restored.
    function test_powerOfTwoKeepsUserColumns_data() {
        return [
            { tag: "8 of 8 kept", frames: 8, columns: 8, onColumns: 8 },
            { tag: "4 of 8 kept", frames: 8, columns: 4, onColumns: 4 },
            { tag: "3 of 6 changed", frames: 6, columns: 3, onColumns: 4 },
            { tag: "3 of 8 changed", frames: 8, columns: 3, onColumns: 1 }
        ]
    }
    function test_powerOfTwoKeepsUserColumns(data) {
        addLoaded(data.frames, 64, 64)
        verify(model.setColumns(data.columns))
        for (var round = 0; round < 2; ++round) {
            verify(model.setPowerOfTwo(true))
            compare(model.columns, data.onColumns, "on, round " + round)
            // Trimming switches it off as the grid does.
            undo.beginGroup("Trim Frames")
            verify(model.setPowerOfTwo(false))
            model.setRect([0], Qt.rect(1, 1, 60, 60), "imageTrimRect")
            undo.endGroup()
            compare(model.columns, data.columns, "off, round " + round)
            undo.undo()
            compare(model.columns, data.columns, "trim undone, round " + round)
        }
    }

    function test_invalidColumn() {
        addLoaded(5, 100, 60)
        model.setPowerOfTwo(true)
        compare(model.setColumns(3), false)
        compare(model.columns, 4)
        compare(errorSpy.count, 1)
        var error = errorSpy.signalArguments[0][0]
        compare(error.title, "Invaild Column From Keep Power")
        compare(error.description,
                "Column 3 is not valid with Keep Power Of Two enabled. Please disable Keep Power Of Two. ")
        compare(error.suggestion, "")
    }

    function test_columnSnapping_data() {
        return [
            { tag: "valid count", start: 1, ask: 2, expected: 2 },
            { tag: "3 from 2 snaps up", start: 2, ask: 3, expected: 4 },
            { tag: "3 from 4 snaps down", start: 4, ask: 3, expected: 2 },
            { tag: "5 from 8 snaps down", start: 8, ask: 5, expected: 4 },
            { tag: "6 from 4 snaps up", start: 4, ask: 6, expected: 8 },
        ]
    }

    function test_columnSnapping(data) {
        addLoaded(8, 100, 60)
        model.setPowerOfTwo(true)
        compare(model.columns, 1)
        if (data.start !== 1)
            verify(model.setColumns(data.start))
        verify(model.setColumns(data.ask))
        compare(model.columns, data.expected)
        compare(undo.undoText, "Set Columns To " + data.expected)
        compare(errorSpy.count, 0)
        undo.undo()
        compare(model.columns, data.start)
        compare(model.setColumns(data.start), false)
    }

    function test_setColumnsRecorded() {
        addLoaded(6, 10, 10)
        verify(model.setColumns(3))
        compare(model.rows, 2)
        compare(model.canvasSize, Qt.size(30, 20))
        compare(undo.undoText, "Set Columns To 3")
        undo.undo()
        compare(model.columns, 1)
        compare(model.canvasSize, Qt.size(10, 60))
        undo.redo()
        compare(model.columns, 3)
        compare(model.setColumns(3), false)
        compare(model.setColumns(undefined), false)
    }

    // Slices of fractional size still give a whole power-of-two sheet.
    function test_fractionalPowerOfTwo() {
        model.addImagesWithRect(["file:///sheet.png", "file:///sheet.png"], -1,
                                [Qt.rect(0, 0, 32.25, 32.25), Qt.rect(32.25, 0, 32.25, 32.25)])
        model.setPowerOfTwo(true)
        compare(model.validColumns, [1, 2])
        verify(model.setColumns(2))
        compare(model.columns, 2)
        compare(model.cellWidth, 64)
        compare(model.cellHeight, 64)
        compare(model.canvasSize, Qt.size(128, 64))
    }

    // Fractional frame sizes (slices of a sheet, loaded sizes) give cells
    // that hold the whole frame: rounded up, never down.
    function test_cellSizeRoundsUp_data() {
        return [
            { tag: "slices of a quarter pixel", rects: [Qt.rect(0, 0, 32.25, 20.5), Qt.rect(32.25, 0, 32.25, 20.5)],
              cell: Qt.size(33, 21), canvas: Qt.size(33, 42) },
            { tag: "just above a whole pixel", rects: [Qt.rect(0, 0, 10.01, 7.99)],
              cell: Qt.size(11, 8), canvas: Qt.size(11, 8) },
            { tag: "largest is fractional", rects: [Qt.rect(0, 0, 16, 16), Qt.rect(0, 0, 16.5, 3.2)],
              cell: Qt.size(17, 16), canvas: Qt.size(17, 32) },
            { tag: "whole sizes stay", rects: [Qt.rect(0, 0, 12, 9)], cell: Qt.size(12, 9), canvas: Qt.size(12, 9) }
        ]
    }

    function test_cellSizeRoundsUp(data) {
        var sources = []
        for (var i = 0; i < data.rects.length; ++i)
            sources.push("file:///sheet.png")
        model.addImagesWithRect(sources, -1, data.rects)
        compare(model.cellWidth, data.cell.width)
        compare(model.cellHeight, data.cell.height)
        compare(model.canvasSize, data.canvas)
    }

    // A loaded image of fractional size, as the tiles report it.
    function test_loadedFractionalSizeRoundsUp() {
        model.addImages(urls(1), -1)
        model.updateImageSize(0, Qt.size(120.5, 30.25))
        compare(model.cellWidth, 121)
        compare(model.cellHeight, 31)
        compare(model.canvasSize, Qt.size(121, 31))
    }

    // With the column count kept, the cell still holds the largest frame.
    function test_keptColumnsFollowLargestFrame() {
        addLoaded(8, 100, 60)
        model.setPowerOfTwo(true)
        verify(model.setColumns(2))
        compare(model.cellWidth, 128)
        model.setRect([3], Qt.rect(0, 0, 300, -1), "imageTrimRect")
        compare(model.columns, 2)
        verify(model.cellWidth >= 300, model.cellWidth)
        compare(model.cellWidth, 512)
        compare(model.canvasSize, Qt.size(1024, 256))
    }

    function test_customSize() {
        addLoaded(3, 100, 60)
        model.overideLargestFrameSize = true
        verify(model.updateCellWidth(150))
        compare(model.cellWidth, 150)
        compare(model.canvasSize, Qt.size(150, 180))
        verify(!model.updateCellWidth(50))
        verify(!model.updateCellHeight(0))
        compare(model.cellWidth, 150)
        // Custom Size and Keep Power of Two: cells only grow to powers of two.
        verify(model.setPowerOfTwo(true))
        compare(model.columns, 2)
        compare(model.cellWidth, 256)
        compare(model.cellHeight, 64)
        verify(model.updateCellHeight(70))
        compare(model.cellHeight, 128)
        model.overideLargestFrameSize = false
        compare(model.cellWidth, 128)
        compare(model.cellHeight, 64)
    }

    function test_cellSizeWithoutModes() {
        addLoaded(2, 100, 60)
        verify(!model.updateCellWidth(200))
        compare(model.cellWidth, 100)
    }

    function test_powerOfTwoWithoutFrames() {
        model.overideLargestFrameSize = true
        compare(model.setPowerOfTwo(true), false)
        compare(model.powerOftwo, false)
        compare(model.validColumns, [])
    }

    function test_notAchievable() {
        // Quarter-pixel slices: no whole power of two divides by the rows.
        model.addImagesWithRect(["file:///s.png", "file:///s.png"], -1,
                                [Qt.rect(0, 0, 0.25, 0.25), Qt.rect(0.25, 0, 0.25, 0.25)])
        compare(model.setPowerOfTwo(true), true)
        compare(model.powerOftwo, false)
        compare(model.validColumns, [])
        compare(errorSpy.count, 1)
        var error = errorSpy.signalArguments[0][0]
        compare(error.title, "Power Of Two is Not Achievable")
        compare(error.description, "Could not disribute padding and keep final sheet a power of two. Please see padding options on sheet export")
    }

    // Paste: rows from the clipboard's JSON form go in with fresh ids; into an
    // empty document they bring their first column in the same step.
    function test_pasteIntoEmptyDocument() {
        var rows = JSON.parse(JSON.stringify([
            { name: "Green", colorCode: "green", imageFrame: "file:///a.png", objID: 5,
              frameRect: Qt.rect(0, 0, 40, 30), imageSize: Qt.size(40, 30),
              imageSheetClippingRect: Qt.rect(0, 0, 40, 30),
              imageClippingRect: Qt.rect(0, 0, 0, 0), imageTrimRect: Qt.rect(0, 0, 40, 30),
              addRect: Qt.rect(0, 0, -1, -1) },
            { name: "Green", colorCode: "green", imageFrame: "file:///b.png", objID: 6,
              frameRect: Qt.rect(0, 0, 20, 50), imageSize: Qt.size(20, 50),
              imageSheetClippingRect: Qt.rect(0, 0, 20, 50),
              imageClippingRect: Qt.rect(0, 0, 0, 0), imageTrimRect: Qt.rect(0, 0, 20, 50),
              addRect: Qt.rect(0, 0, -1, -1) }
        ]))
        undo.beginGroup("Paste")
        model.insertModelObjects(rows, 0)
        undo.endGroup()
        compare(model.count, 2)
        compare(model.columns, 1)
        compare(model.rows, 2)
        compare(model.canvasSize, Qt.size(40, 100))
        verify(model.get(0).objID !== 5)
        compare(model.json[0].frameRect.toString(), Qt.rect(0, 0, 40, 30).toString())
        compare(undo.undoText, "Paste")
        undo.undo()
        compare(model.count, 0)
        compare(model.columns, 0)
        undo.redo()
        compare(model.columns, 1)
        compare(sources(), ["file:///a.png", "file:///b.png"])
    }

    function test_insertModelObject() {
        addLoaded(2, 10, 10)
        var row = model.copyModelObject(model.get(0))
        model.insertModelObject(row, 1)
        compare(undo.undoText, "Insert Model")
        compare(model.count, 3)
        var id = model.get(1).objID
        verify(id !== model.get(0).objID)
        undo.undo()
        compare(model.count, 2)
        undo.redo()
        verify(model.get(1).objID !== id, "a new id each time")
        // An index past the end appends, and undo removes that row.
        model.insertModelObject(model.copyModelObject(model.get(1)), 10)
        compare(model.count, 4)
        undo.undo()
        compare(model.count, 3)
        compare(model.get(2).imageFrame, "file:///frames/frame_1.png")
    }

    // The frame entries follow a drag and its undo and redo.
    function test_jsonOrderAfterMove() {
        addLoaded(3, 10, 10)
        var ids = [model.get(0).objID, model.get(1).objID, model.get(2).objID]
        // One step of a drag as the grid records it.
        undo.push("Move", function() { model.move(2, 0, 1) }, function() { model.move(0, 2, 1) })
        var moved = [urls(3)[1], urls(3)[2], urls(3)[0]]
        compare(sources(), moved)
        compare(model.json[2].id, ids[0])
        undo.undo()
        compare(sources(), urls(3))
        compare(model.json[0].id, ids[0])
        undo.redo()
        compare(sources(), moved)
        // A move of several rows upwards.
        model.move(1, 0, 2)
        compare(sources(), [urls(3)[2], urls(3)[0], urls(3)[1]])
    }

    // The entries hold rectangles and sizes, not the model's maps, in the
    // documented order.
    function test_jsonEntries() {
        addLoaded(1, 30, 20)
        var entry = model.json[0]
        compare(Object.keys(entry), ["version", "source", "frameRect", "imageSize",
                                     "imageSheetClippingRect", "imageClippingRect",
                                     "imageTrimRect", "id"])
        compare(entry.version, 1)
        compare(entry.source, urls(1)[0])
        compare(entry.id, model.get(0).objID)
        compare(entry.frameRect.toString(), "QRectF(0, 0, 30, 20)")
        compare(entry.imageTrimRect.toString(), "QRectF(0, 0, 30, 20)")
        compare(entry.imageSize.toString(), "QSizeF(30, 20)")
        compare(model.frameEntries().length, 1)
    }

    // The incremental entries always equal a full rebuild.
    function test_jsonMatchesRebuild() {
        addLoaded(6, 10, 10)
        model.deleteImages([1, 4])
        model.move(0, 3, 1)
        model.setRect([2], Qt.rect(1, 2, 3, 4), "imageTrimRect")
        undo.undo()
        undo.undo()
        model.insertModelObject(model.copyModelObject(model.get(2)), 1)
        model.updateImageSize(0, Qt.size(99, 99))
        var incremental = JSON.stringify(model.json)
        var largest = model.largestFrameSize
        model.updateJSON()
        compare(JSON.stringify(model.json), incremental)
        compare(model.largestFrameSize, largest)
    }

    // The entries the edits hand over (adding, image sizes, within an import
    // group, slices, pasted rows that keep their rectangles) equal the rows
    // read back, through undo and redo too.
    function test_jsonMatchesRebuildAfterImport() {
        undo.autoCallRedoGroup = true
        undo.beginGroup("Import Images")
        model.addImages(urls(3), -1)
        model.addImagesWithRect(["file:///frames/sheet.png", "file:///frames/sheet.png"], -1,
                                [Qt.rect(0, 0, 16.5, 8), Qt.rect(16.5, 0, -1, 8)])
        for (var i = 0; i < model.count; ++i)
            model.updateImageSize(i, Qt.size(33 + i, 20))
        undo.endGroup()
        undo.autoCallRedoGroup = false
        // A second report changes the size only.
        model.updateImageSize(4, Qt.size(40, 40))
        compare(rectOf(model.get(3).frameRect), [0, 0, 16.5, 8])
        compare(rectOf(model.get(4).imageSheetClippingRect), [16.5, 0, 37, 8])
        model.insertModelObject(model.copyModelObject(model.get(3)), 0)
        model.updateImageSize(0, Qt.size(50, 50))
        var checks = [["after import", 6], ["after undo", 5], ["after undo of import", 0],
                      ["after redo", 5]]
        for (var c = 0; c < checks.length; ++c) {
            if (c === 1 || c === 2)
                undo.undo()
            if (c === 3)
                undo.redo()
            compare(model.count, checks[c][1], checks[c][0])
            var incremental = JSON.stringify(model.json)
            var largest = model.largestFrameSize
            model.updateJSON()
            compare(JSON.stringify(model.json), incremental, checks[c][0])
            compare(model.largestFrameSize, largest, checks[c][0])
        }
    }

    // The canvas follows a count change already while the count announces
    // it, and every image size report is followed by a modelChanged.
    function test_canvasCurrentOnCount() {
        addLoaded(2, 10, 10)
        var seen = []
        var observer = function() { seen.push(model.canvasSize.height) }
        model.countChanged.connect(observer)
        addLoaded(1, 10, 10)
        model.countChanged.disconnect(observer)
        compare(seen, [30])
        compare(model.canvasSize, Qt.size(10, 30))
        var spy = createTemporaryQmlObject("import QtTest 1.15; SignalSpy { signalName: \"modelChanged\" }",
                                           testCase)
        spy.target = model
        model.updateImageSize(0, Qt.size(10, 10))
        compare(spy.count, 1)
        model.updateImageSize(0, Qt.size(12, 10))
        compare(spy.count, 2)
        compare(model.get(0).imageSize, Qt.size(12, 10))
        compare(model.canvasSize, Qt.size(10, 30))
    }

    function test_modelChangedSignal() {
        var spy = createTemporaryQmlObject("import QtTest 1.15; SignalSpy { signalName: \"modelChanged\" }",
                                           testCase)
        spy.target = model
        addLoaded(1, 10, 10)
        verify(spy.count >= 2)
        spy.clear()
        model.overideLargestFrameSize = true
        compare(spy.count, 1)
    }

    function test_resetToDefaults() {
        addLoaded(3, 10, 10)
        model.setPowerOfTwo(true)
        model.overideLargestFrameSize = true
        model.resetToDefaults()
        compare(model.count, 0)
        compare(model.powerOftwo, false)
        compare(model.overideLargestFrameSize, false)
        compare(model.json, [])
        compare(model.canvasSize, Qt.size(0, 0))
        compare(model.largestFrameSize, Qt.size(-1, -1))
        // Ids go on.
        model.addImages(urls(1), -1)
        compare(model.get(0).objID, -1999999996)
        compare(model.columns, 1)
    }

    function test_nextID() {
        model.iDNum = 1999999999
        // Logs "Reached max add remove operations reusing ids" and goes on.
        compare(model.getNextID(), 2000000000)
        compare(model.getNextID(), 2000000001)
    }
}
