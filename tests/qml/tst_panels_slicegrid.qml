import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Qt.labs.platform 1.1 as Platform
import "qrc:/ui/views"
import "qrc:/ui/dialogs"
import "qrc:/ui/views/Playback"
import TilewrightTest 1.0

// Slicing through the frame grid: the grid hands the dialog its callbacks,
// the slices become frames of the real model in one undo step.
Item {
    id: root
    width: 1100
    height: 800

    property var qApp: root
    property bool isdarkMode: false
    property var settings: null
    property color sBackgroundColor: "white"
    property var errors: []
    signal errorEmitted(var error)
    signal progressValue(var value)
    onErrorEmitted: errors.push(error)

    ProgressDialog {
        id: progressDialog
    }

    MainView {
        id: mainView
        anchors.fill: parent
    }

    SliceAnimDialog {
        id: sliceDialog
        width: 600
        height: 500
        anchors.centerIn: parent
    }

    Rectangle {
        id: painter
        visible: false
        color: "#4060a0"
    }

    // A 100 x 20 sheet of three bands, 33, 34 and 33 pixels wide: the whole
    // pixels that 3 slices of 100 / 3 round to.
    Row {
        id: bands
        visible: false
        Rectangle { width: 33; height: 20; color: "#ff0000" }
        Rectangle { width: 34; height: 20; color: "#00ff00" }
        Rectangle { width: 33; height: 20; color: "#0000ff" }
    }

    // The preview's picture of one frame.
    TileView {
        id: previewTile
        width: 200
        height: 100
        anchors.centerIn: undefined
        x: 900
        frameModel: mainView.mainView.viewModel
    }

    TestCase {
        name: "SliceThroughGrid"
        when: windowShown

        property var grid: mainView.mainView
        property var model: mainView.mainView.viewModel
        property var undo: mainView.mainView.undoMangerStack
        readonly property string folder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation).toString()

        function makePng(name, w, h) {
            painter.width = w
            painter.height = h
            painter.visible = true
            var done = false
            var url = folder + "/" + encodeURIComponent(name)
            var path = decodeURIComponent(url.replace(/^file:\/\//, ""))
            verify(painter.grabToImage(function (result) { done = result.saveToFile(path) }, Qt.size(w, h)))
            tryVerify(function () { return done }, 5000)
            painter.visible = false
            return url
        }

        // Adds the frames and waits for their images to load.
        function addFrames(urls) {
            undo.beginGroup("Test Frames")
            model.addImages(urls, -1)
            undo.endGroup()
            tryVerify(function () {
                for (var i = 0; i < model.count; ++i) {
                    if (model.get(i).imageSize.width <= 1)
                        return false
                }
                return true
            }, 5000, "images loaded")
        }

        // Slices frame index into rows x columns through the grid and the
        // dialog's OK.
        function sliceFrame(index, rows, columns) {
            verify(grid.sliceAnim([model.get(index).objID]))
            tryCompare(sliceDialog, "opened", true)
            tryCompare(sliceDialog, "pictureReady", true)
            sliceDialog.animControls.sliceFields.leftField.first.spinBox.value = rows
            sliceDialog.animControls.sliceFields.rightField.first.spinBox.value = columns
            verify(sliceDialog.canSlice, sliceDialog.sliceProblem)
            sliceDialog.accept()
            tryCompare(sliceDialog, "visible", false)
        }

        function rectOf(index) {
            var r = model.get(index).imageSheetClippingRect
            return [r.x, r.y, r.width, r.height]
        }

        function init() {
            grid.resetToDefaults()
            root.errors = []
        }

        function test_sheetIntoEightAndUndo() {
            var sheet = makePng("grid sheet #1.png", 256, 128)
            var other = makePng("other.png", 10, 10)
            addFrames([other, sheet])
            verify(model.setColumns(2))
            var before = JSON.stringify(model.json)
            var steps = undo.undoText
            sliceFrame(1, 2, 4)
            compare(model.count, 9)
            compare(model.get(0).imageFrame, other, "the other frame stays first")
            var expected = [[0, 0, 64, 64], [64, 0, 64, 64], [128, 0, 64, 64], [192, 0, 64, 64],
                            [0, 64, 64, 64], [64, 64, 64, 64], [128, 64, 64, 64], [192, 64, 64, 64]]
            for (var i = 0; i < 8; ++i) {
                compare(rectOf(i + 1), expected[i])
                compare(TW.urlToNativePath(model.get(i + 1).imageFrame), TW.urlToNativePath(sheet))
            }
            compare(undo.undoText, "Slice")
            undo.undo()
            compare(undo.undoText, steps, "one step")
            compare(model.count, 2)
            compare(JSON.stringify(model.json), before, "json restored")
        }

        function test_columnsRule_data() {
            return [
                { tag: "only frame into 1x4", frames: 1, columns: 1, r: 1, c: 4, count: 4, result: 4 },
                { tag: "3-column document", frames: 3, columns: 3, r: 2, c: 2, count: 6, result: 3 },
                { tag: "only frame into 4x1", frames: 1, columns: 1, r: 4, c: 1, count: 4, result: 1, rows: 4 }
            ]
        }
        function test_columnsRule(data) {
            var urls = []
            for (var i = 0; i < data.frames; ++i)
                urls.push(makePng("rule" + i + ".png", 40, 40))
            addFrames(urls)
            if (data.columns !== model.columns)
                verify(model.setColumns(data.columns))
            sliceFrame(0, data.r, data.c)
            compare(model.count, data.count)
            compare(model.columns, data.result)
            if (data.rows !== undefined)
                compare(model.rows, data.rows)
        }

        function test_sliceOfASlice() {
            var sheet = makePng("twice.png", 256, 128)
            addFrames([sheet])
            sliceFrame(0, 2, 4)
            compare(model.count, 8)
            sliceFrame(0, 1, 2)
            compare(model.count, 9)
            compare(rectOf(7), [0, 0, 128, 128])
            compare(rectOf(8), [128, 0, 128, 128])
        }

        function rectsOf(first, count) {
            var list = []
            for (var i = first; i < first + count; ++i) {
                var row = model.get(i)
                list.push(JSON.stringify([row.imageFrame, row.frameRect, row.imageSheetClippingRect,
                                          row.imageTrimRect, row.imageClippingRect, row.imageSize]))
            }
            return list
        }

        // Slices of a 100-pixel sheet in 6 columns and 7 rows have fractional
        // edges; the last column and the last row end a hair past 100
        // (100.00000000000001). Copied or cut, every slice pastes back with
        // its rectangles.
        function test_slicesThroughTheClipboard_data() {
            return [
                { tag: "copy and paste", cut: false },
                { tag: "cut and paste", cut: true }
            ]
        }

        function test_slicesThroughTheClipboard(data) {
            var sheet = makePng("hundred.png", 100, 100)
            addFrames([sheet])
            sliceFrame(0, 7, 6)
            compare(model.count, 42)
            var last = model.get(41).imageSheetClippingRect
            verify(last.x + last.width > 100 && last.y + last.height > 100,
                   "the last slice ends past the sheet's edge in floating point")
            tryVerify(function () { return model.get(41).imageSize.width === 100 }, 5000)
            var slices = rectsOf(0, 42)
            grid.selectAllAction.trigger()
            compare(grid.selectedItemCount, 42)
            if (data.cut) {
                grid.cutAction.trigger()
                compare(model.count, 0)
            } else {
                grid.copyAction.trigger()
                grid.deselectAll()
            }
            compare(JSON.parse(TW.clipboardText).length, 42)
            grid.pasteAction.trigger()
            compare(root.errors.length, 0)
            compare(model.count, data.cut ? 42 : 84)
            compare(rectsOf(0, 42), slices, "pasted slices")
            if (!data.cut)
                compare(rectsOf(42, 42), slices, "the copied slices stay")
            compare(undo.undoText, "Paste")
        }

        // Saves what item shows and returns the colours of its pixels
        // across its middle row, left to right, as "#rrggbb" texts.
        function colours(item, name) {
            var path = ExportProbe.makeFolder("grabs") + "/" + name + ".png"
            var done = false
            verify(item.grabToImage(function (result) { done = result.saveToFile(path) }))
            tryVerify(function () { return done }, 5000)
            var info = ExportProbe.imageInfo(path)
            var row = []
            for (var x = 0; x < info.width; ++x) {
                var p = ExportProbe.pixel(path, x, Math.floor(info.height / 2))
                row.push(Qt.rgba(p[0] / 255, p[1] / 255, p[2] / 255, 1).toString())
            }
            return row
        }

        function uniform(list, colour) {
            return list.every(function (c) { return c === colour })
        }

        // 3 slices of a 100-pixel sheet take 33, 34 and 33 whole pixels; each
        // frame's trim is as large as its slice. Every tile of the grid and
        // the preview shows its own band, not the sheet's left edge.
        function test_fractionalSlicesShowTheirOwnPart() {
            var path = decodeURIComponent((folder + "/bands.png").replace(/^file:\/\//, ""))
            bands.visible = true
            var done = false
            verify(bands.grabToImage(function (result) { done = result.saveToFile(path) }, Qt.size(100, 20)))
            tryVerify(function () { return done }, 5000)
            bands.visible = false
            addFrames([folder + "/bands.png"])
            sliceFrame(0, 1, 3)
            compare(model.count, 3)
            tryVerify(function () { return model.get(2).imageSize.width === 100 }, 5000)
            var expected = [["#ff0000", 33], ["#00ff00", 34], ["#0000ff", 33]]
            for (var i = 0; i < 3; ++i) {
                var tile = findChild(grid.repeaterGrid.itemAt(i), "tile")
                verify(tile, "tile " + i)
                tryCompare(tile, "width", expected[i][1])
                var shown = colours(tile, "tile" + i)
                compare(shown.length, expected[i][1], "tile " + i)
                verify(uniform(shown, expected[i][0]), "tile " + i + ": " + shown.join(" "))

                previewTile.currentFrame = i
                previewTile.updateVaulesFromModelChange()
                tryCompare(previewTile.tile, "width", expected[i][1])
                shown = colours(previewTile.tile, "preview" + i)
                verify(uniform(shown, expected[i][0]), "preview " + i + ": " + shown.join(" "))
            }
        }

        function test_cancelLeavesDocument() {
            var sheet = makePng("keep.png", 64, 64)
            addFrames([sheet])
            var before = JSON.stringify(model.json)
            var steps = undo.undoText
            verify(grid.sliceAnim([model.get(0).objID]))
            tryCompare(sliceDialog, "opened", true)
            sliceDialog.reject()
            tryCompare(sliceDialog, "visible", false)
            compare(JSON.stringify(model.json), before)
            compare(undo.undoText, steps)
        }
    }
}
