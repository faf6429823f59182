import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/ui/views"
import "qrc:/ui/dialogs"

// The frame grid inside its main view, with the window-level names the
// components reach (qApp, progressDialog) provided by this root.
Item {
    id: root
    width: 1100
    height: 800

    property var qApp: root
    property bool isdarkMode: false
    property var settings: null
    property color sBackgroundColor: "white"
    property var errors: []
    property var progressValues: []
    signal errorEmitted(var error)
    signal progressValue(var value)
    onErrorEmitted: errors.push(error)
    onProgressValue: progressValues.push(value)

    property string fixtureDir: ""
    property var fixtures: ({})

    ProgressDialog {
        id: progressDialog
    }

    MainView {
        id: mainView
        anchors.fill: parent
    }

    TextField {
        id: textField
        objectName: "testTextField"
        x: 0
        y: 0
        width: 200
    }

    // Square pictures drawn here and saved as PNG fixtures: a solid one and
    // one with an 8-pixel transparent border.
    Item {
        id: painter
        x: 0
        y: 0
        width: 64
        height: 64
        visible: false
        property color fill: "red"
        property int border: 0
        // When set, [x, y, width, height] of the only opaque part instead
        // of the border.
        property var content: null
        Rectangle {
            x: painter.content ? painter.content[0] : painter.border
            y: painter.content ? painter.content[1] : painter.border
            width: painter.content ? painter.content[2] : painter.width - 2 * painter.border
            height: painter.content ? painter.content[3] : painter.height - 2 * painter.border
            color: painter.fill
        }
    }

    TestCase {
        id: testCase
        name: "GridView"
        when: windowShown

        property var grid: mainView.mainView
        property var model: mainView.mainView.viewModel
        property var undo: mainView.mainView.undoMangerStack

        // side: the picture's width and height, 64 when not given.
        function saveFixture(name, fill, border, side) {
            var size = side !== undefined ? side : 64
            painter.fill = fill
            painter.border = border
            painter.width = size
            painter.height = size
            painter.visible = true
            var done = false
            var path = root.fixtureDir + "/" + name
            painter.grabToImage(function (result) {
                done = result.saveToFile(path)
            }, Qt.size(size, size))
            tryVerify(function () { return done }, 5000, "saving " + path)
            painter.visible = false
            painter.width = 64
            painter.height = 64
            return "file://" + path
        }

        function initTestCase() {
            var dir = TW.getMainTempDirectory()
            verify(dir !== "")
            root.fixtureDir = dir
            var f = {}
            f.red = saveFixture("red.png", "red", 0)
            f.green = saveFixture("green.png", "green", 0)
            f.blue = saveFixture("blue.png", "blue", 0)
            f.bordered = saveFixture("bordered.png", "orange", 8)
            f.small = saveFixture("small.png", "purple", 0, 32)
            root.fixtures = f
        }

        function init() {
            TW.reset()
            grid.resetToDefaults()
            grid.scaleFactor = 1
            var canvasFlickable = findChild(mainView, "canvasFlickable")
            canvasFlickable.cancelFlick()
            canvasFlickable.contentX = 0
            canvasFlickable.contentY = 0
            grid.hasCopy = false
            root.errors = []
            root.progressValues = []
            compare(model.count, 0)
        }

        // n frames of the fixtures, in a fresh history.
        function addFrames(n) {
            var urls = []
            var names = ["red", "green", "blue"]
            for (var i = 0; i < n; ++i)
                urls.push(root.fixtures[names[i % 3]])
            model.addImages(urls, -1)
            undo.clear()
            compare(model.count, n)
            // Trimming waits for the frames' sizes.
            tryCompare(grid, "sizesLoading", false)
            return urls
        }

        function ids() {
            var result = []
            for (var i = 0; i < model.count; ++i)
                result.push(model.get(i).objID)
            return result
        }

        function selectedIndexes() {
            return grid.selectedIndexes()
        }

        function jsonIds() {
            var result = []
            for (var i = 0; i < model.json.length; ++i)
                result.push(model.json[i].id)
            return result
        }

        function tileAt(index) {
            return grid.repeaterGrid.itemAt(index)
        }

        // The frame number reads on a white frame and on the checkerboard's
        // light squares, in both themes: what lies behind its text is dark
        // enough for white text (contrast of at least 4.5).
        function test_frameNumberReadable_data() {
            return [ { tag: "light", dark: false }, { tag: "dark", dark: true } ]
        }
        function test_frameNumberReadable(data) {
            root.isdarkMode = data.dark
            var white = saveFixture("white.png", "white", 0)
            model.addImages([white, white], -1)
            tryVerify(function () { return tileAt(1) !== null })
            waitForRendering(mainView)
            for (var t = 0; t < 2; ++t) {
                var label = findChild(tileAt(t), "tileIndexLabel")
                verify(label && label.visible && label.text === String(t))
                var image = grabImage(mainView)
                // The padding beside the text, half-way down.
                var at = label.mapToItem(mainView, 1, label.height / 2)
                var c = image.pixel(Math.round(at.x), Math.round(at.y))
                var lin = function (v) { return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
                var lum = 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
                verify((1.05) / (lum + 0.05) >= 4.5, "behind frame number " + t + ": " + c)
            }
            root.isdarkMode = false
        }

        // ---- selection ----

        function test_selection_data() {
            var L = Qt.LeftButton, R = Qt.RightButton
            var C = Qt.ControlModifier, S = Qt.ShiftModifier, N = Qt.NoModifier
            return [
                { tag: "plain click", clicks: [[0, L, N]], selected: [0] },
                { tag: "plain click on the only selected", clicks: [[0, L, N], [0, L, N]], selected: [] },
                { tag: "plain click replaces", clicks: [[0, L, N], [3, L, N]], selected: [3] },
                { tag: "ctrl adds in order", clicks: [[3, L, N], [1, L, C]], selected: [3, 1] },
                { tag: "ctrl toggles off", clicks: [[0, L, N], [2, L, C], [0, L, C]], selected: [2] },
                { tag: "shift with anchor", clicks: [[1, L, N], [3, L, S]], selected: [1, 2, 3] },
                { tag: "shift backwards", clicks: [[3, L, N], [1, L, S]], selected: [1, 2, 3] },
                { tag: "shift keeps anchor", clicks: [[2, L, N], [4, L, S], [0, L, S]], selected: [0, 1, 2] },
                { tag: "shift without anchor", clicks: [[2, L, S]], selected: [] },
                { tag: "right on unselected", clicks: [[0, L, N], [2, R, N]], selected: [2] },
                { tag: "right on selected keeps", clicks: [[0, L, N], [2, L, C], [2, R, N]], selected: [0, 2] },
                { tag: "click beside", clicks: [[0, L, N], [-1, L, N]], selected: [] },
                { tag: "right click beside keeps", clicks: [[0, L, N], [-1, R, N]], selected: [0] }
            ]
        }

        function test_selection(data) {
            addFrames(5)
            var changes = 0
            var frameClicks = []
            var onChange = function () { changes += 1 }
            var onFrame = function (i) { frameClicks.push(i) }
            grid.selectedItemsChanged.connect(onChange)
            grid.frameClick.connect(onFrame)
            for (var i = 0; i < data.clicks.length; ++i) {
                var c = data.clicks[i]
                if (c[0] < 0)
                    grid.clickBeside(c[1])
                else
                    grid.clickFrame(c[0], c[1], c[2])
            }
            grid.selectedItemsChanged.disconnect(onChange)
            grid.frameClick.disconnect(onFrame)
            compare(selectedIndexes(), data.selected)
            compare(grid.selectedItemCount, data.selected.length)
            compare(grid.isSelectedItems, data.selected.length > 0)
            var beside = data.clicks.filter(function (c) { return c[0] < 0 && c[1] !== Qt.LeftButton })
            compare(changes, data.clicks.length - beside.length)
            // Highlights follow membership.
            for (var k = 0; k < 5; ++k)
                compare(tileAt(k).isHighlighted, data.selected.indexOf(k) >= 0, "tile " + k)
        }

        function test_mouseClicksReachTheGrid() {
            addFrames(3)
            // Loaded, laid out, and done gliding into place.
            tryVerify(function () { return tileAt(2) && tileAt(2).width === 64 && tileAt(2).y === 128 })
            var tile = tileAt(1)
            mouseClick(tile, tile.width / 2, tile.height / 2)
            compare(selectedIndexes(), [1])
            mouseClick(tileAt(2), 5, 5, Qt.LeftButton, Qt.ControlModifier)
            compare(selectedIndexes(), [1, 2])
            mouseClick(tileAt(0), 5, 5, Qt.RightButton)
            compare(selectedIndexes(), [0])
            verify(grid.contextMenu.visible)
            grid.contextMenu.close()
        }

        function test_selectAllKeepsOrder() {
            addFrames(4)
            grid.clickFrame(2, Qt.LeftButton, Qt.NoModifier)
            grid.selectAllAction.trigger()
            compare(selectedIndexes(), [2, 0, 1, 3])
        }

        // ---- clipboard ----

        function test_cutOrderAndUndo() {
            var urls = addFrames(6)
            var before = ids()
            grid.clickFrame(2, Qt.LeftButton, Qt.NoModifier)
            grid.clickFrame(0, Qt.LeftButton, Qt.ControlModifier)
            grid.clickFrame(5, Qt.LeftButton, Qt.ControlModifier)
            grid.cutAction.trigger()
            var copied = JSON.parse(TW.clipboardText)
            compare(copied.length, 3)
            compare(copied[0].objID, before[2])
            compare(copied[1].objID, before[0])
            compare(copied[2].objID, before[5])
            compare(ids(), [before[1], before[3], before[4]])
            compare(grid.selectedItemCount, 0)
            verify(grid.hasCopy)
            verify(!grid.copyAction.enabled)
            for (var i = 0; i < 3; ++i)
                grid.undoAction.trigger()
            compare(ids(), before)
            verify(!undo.undoAllowed)
        }

        // Frames selected (a plain click, then Ctrl+clicks, in this order)
        // and the frames left after Delete.
        function test_deleteTwo_data() {
            return [
                { tag: "1 then 3", select: [1, 3], left: [0, 2, 4] },
                { tag: "3 then 1", select: [3, 1], left: [0, 2, 4] },
                { tag: "4, 0 then 2", select: [4, 0, 2], left: [1, 3] },
                { tag: "last then first", select: [4, 0], left: [1, 2, 3] }
            ]
        }

        function test_deleteTwo(data) {
            addFrames(5)
            var before = ids()
            grid.clickFrame(data.select[0], Qt.LeftButton, Qt.NoModifier)
            for (var i = 1; i < data.select.length; ++i)
                grid.clickFrame(data.select[i], Qt.LeftButton, Qt.ControlModifier)
            compare(selectedIndexes(), data.select)
            grid.deleteSelectedItemsAction.trigger()
            compare(ids(), data.left.map(function (k) { return before[k] }))
            compare(grid.selectedItemCount, 0)
            verify(!grid.copyAction.enabled)
            verify(!grid.cutAction.enabled)
            verify(!grid.deleteSelectedItemsAction.enabled)
        }

        // ---- the document passing through empty ----

        property var flickable: findChild(mainView, "canvasFlickable")

        function sidebarRow(index) {
            var item = mainView.propertiesView.propertyList.itemAtIndex(index)
            verify(item, "sidebar row " + index)
            return item
        }

        // The indexes of the frames whose cells meet the canvas area but
        // that show no tile.
        function framesOnScreenWithoutTile() {
            var missing = []
            for (var i = 0; i < grid.repeaterGrid.count; ++i) {
                var frame = tileAt(i)
                var p = frame.mapToItem(flickable, 0, 0)
                if (p.x + frame.width <= 0 || p.x >= flickable.width || p.y + frame.height <= 0
                        || p.y >= flickable.height)
                    continue
                if (frame.contentItem === null || !(frame.contentItem.tile.width > 0))
                    missing.push(i)
            }
            return missing
        }

        function frameOnScreen(index) {
            var frame = tileAt(index)
            var p = frame.mapToItem(flickable, 0, 0)
            return p.x + frame.width > 0 && p.x < flickable.width && p.y + frame.height > 0
                    && p.y < flickable.height
        }

        // What the grid, the sidebar and the canvas show agrees with the
        // model: every frame on screen has its tile, the columns the grid
        // lays out are the sidebar's, and the canvas is as wide as they are.
        function compareShown(tag) {
            tryCompare(flickable, "moving", false)
            tryVerify(function () { return framesOnScreenWithoutTile().length === 0 }, 3000,
                      tag + ": frames on screen without a tile: " + framesOnScreenWithoutTile())
            compare(grid.view.columns, model.columns, tag + ": grid columns")
            compare(sidebarRow(0).rightField.first.spinBox.value, model.columns, tag + ": sidebar Columns")
            compare(sidebarRow(0).leftField.first.valueLabel.text, String(model.rows), tag + ": sidebar Rows")
            compare(model.rows, Math.ceil(model.count / model.columns), tag + ": rows")
            compare(model.canvasSize.width, model.columns * 64, tag + ": canvas width")
            compare(sidebarRow(1).leftField.first.valueLabel.text, String(model.canvasSize.width),
                    tag + ": sidebar canvas width")
        }

        // Select All, Delete, one Undo: the first frame is back, in the
        // columns the document had; the Redo empties it again and the next
        // Undo brings back the same.
        function test_undoDeleteAllOnce_data() {
            return [
                { tag: "one frame", frames: 1, columns: 1 },
                { tag: "two frames, two columns", frames: 2, columns: 2 },
                { tag: "six frames, three columns", frames: 6, columns: 3 }
            ]
        }

        function test_undoDeleteAllOnce(data) {
            addFrames(data.frames)
            if (data.columns !== 1)
                verify(model.setColumns(data.columns))
            tryCompare(model, "cellWidth", 64)
            var before = ids()
            grid.selectAllAction.trigger()
            grid.deleteSelectedItemsAction.trigger()
            compare(model.count, 0)
            compare(model.columns, 0)
            for (var round = 0; round < 2; ++round) {
                var tag = round === 0 ? "undo" : "redo and undo"
                grid.undoAction.trigger()
                compare(ids(), [before[0]], tag)
                compare(model.columns, data.columns, tag + ": columns")
                compare(model.rows, 1, tag + ": rows")
                compare(model.canvasSize.width, data.columns * 64, tag + ": canvas width")
                compare(grid.view.columns, data.columns, tag + ": grid columns")
                grid.redoAction.trigger()
                compare(model.count, 0)
                compare(model.columns, 0)
            }
        }

        // Every frame of a wide layout selected and deleted, then the
        // deletions undone and redone; the view was scrolled to the right
        // end, at rest or with a flick still running.
        function test_undoDeleteAllWideLayout_data() {
            return [
                { tag: "view at rest", flick: false },
                { tag: "flick running", flick: true }
            ]
        }

        function test_undoDeleteAllWideLayout(data) {
            addFrames(120)
            verify(model.setColumns(40))
            undo.clear()
            tryVerify(function () { return tileAt(119) && tileAt(119).width === 64 })
            if (data.flick) {
                flickable.flick(-4000, 0)
                tryVerify(function () { return !frameOnScreen(0) })
                verify(flickable.moving, "the flick still runs")
            } else {
                flickable.contentX = flickable.contentWidth - flickable.width
                verify(!frameOnScreen(0))
            }
            grid.selectAllAction.trigger()
            grid.deleteSelectedItemsAction.trigger()
            compare(model.count, 0)
            grid.undoAction.trigger()
            compare(model.count, 1)
            compareShown("one undo")
            verify(frameOnScreen(0), "the frame put back is on screen")
            for (var i = 1; i < 120; ++i)
                grid.undoAction.trigger()
            compare(model.count, 120)
            compareShown("every deletion undone")
            flickable.contentX = flickable.contentWidth - flickable.width
            for (i = 0; i < 120; ++i)
                grid.redoAction.trigger()
            compare(model.count, 0)
            grid.undoAction.trigger()
            compareShown("redone and undone once")
            verify(frameOnScreen(0), "the frame put back after the redo is on screen")
        }

        function test_pastePlacement_data() {
            return [
                { tag: "nothing selected", select: [], at: 0 },
                { tag: "frame 3 selected last", select: [1, 3], at: 4 },
                { tag: "last frame selected", select: [4], at: 5 },
                // After the most recently selected frame, not after the
                // highest index nor the first selected one.
                { tag: "frame 1 selected after 3", select: [3, 1], at: 2 },
                { tag: "frame 2 selected after 4 and 0", select: [4, 0, 2], at: 3 },
                { tag: "frame 0 selected after 3", select: [3, 0], at: 1 }
            ]
        }

        function test_pastePlacement(data) {
            addFrames(5)
            grid.clickFrame(0, Qt.LeftButton, Qt.NoModifier)
            grid.clickFrame(2, Qt.LeftButton, Qt.ControlModifier)
            grid.copyAction.trigger()
            grid.deselectAll()
            for (var i = 0; i < data.select.length; ++i)
                grid.clickFrame(data.select[i], Qt.LeftButton, Qt.ControlModifier)
            var before = ids()
            grid.pasteAction.trigger()
            compare(model.count, 7)
            compare(undo.undoText, "Paste")
            var after = ids()
            // The pasted frames sit at `at`, with fresh ids, in copy order.
            verify(before.indexOf(after[data.at]) < 0)
            verify(before.indexOf(after[data.at + 1]) < 0)
            compare(String(model.get(data.at).imageFrame), root.fixtures.red)
            compare(String(model.get(data.at + 1).imageFrame), root.fixtures.blue)
            grid.undoAction.trigger()
            compare(ids(), before)
        }

        function validRow(frame) {
            return {
                name: "Green", colorCode: "green", imageFrame: frame, objID: 5,
                frameRect: { x: 0, y: 0, width: 64, height: 64 },
                imageSize: { width: 64, height: 64 },
                imageSheetClippingRect: { x: 0, y: 0, width: 64, height: 64 },
                imageClippingRect: { x: 0, y: 0, width: 0, height: 0 },
                imageTrimRect: { x: 0, y: 0, width: 64, height: 64 }
            }
        }

        function test_pasteRejected_data() {
            var good = validRow(root.fixtures.red)
            function changed(edit) {
                var row = JSON.parse(JSON.stringify(good))
                edit(row)
                return JSON.stringify([row])
            }
            return [
                { tag: "plain text", text: "hello there", error: false },
                { tag: "empty", text: "", error: false },
                { tag: "object", text: "{}", error: false },
                { tag: "empty array", text: "[]", error: false },
                { tag: "array of number", text: "[1]", error: false },
                { tag: "array of null", text: "[null]", error: false },
                { tag: "missing member", text: changed(function (r) { delete r.imageTrimRect }), error: false },
                { tag: "missing size", text: changed(function (r) { delete r.imageSize }), error: false },
                { tag: "string width", text: changed(function (r) { r.frameRect.width = "64" }), error: false },
                { tag: "width 1e9", text: changed(function (r) { r.imageTrimRect.width = 1e9 }), error: false },
                { tag: "negative x", text: changed(function (r) { r.imageSheetClippingRect.x = -1 }), error: false },
                { tag: "clip x 3e9", text: changed(function (r) { r.imageSheetClippingRect.x = 3e9 }), error: false },
                { tag: "clip x 1e300", text: changed(function (r) { r.imageSheetClippingRect.x = 1e300 }), error: false },
                { tag: "clip y 3e9", text: changed(function (r) { r.imageSheetClippingRect.y = 3e9 }), error: false },
                { tag: "trim x 1e308", text: changed(function (r) { r.imageTrimRect.x = 1e308 }), error: false },
                { tag: "trim past right edge", text: changed(function (r) { r.imageTrimRect.x = 1; }), error: false },
                { tag: "clip past bottom edge", text: changed(function (r) { r.imageSheetClippingRect.y = 10; r.imageSheetClippingRect.height = 60 }), error: false },
                // Cut at whole pixels, 64.5 is pixel 65.
                { tag: "clip edge rounding past the right edge", text: changed(function (r) { r.imageSheetClippingRect.x = 32; r.imageSheetClippingRect.width = 32.5 }), error: false },
                { tag: "placeholder size, x 3e9", text: changed(function (r) { r.imageSize = { width: 1, height: 1 }; r.imageTrimRect.x = 3e9 }), error: false },
                { tag: "inner clip of 65535", text: changed(function (r) { r.imageClippingRect = { x: 0, y: 0, width: 65535, height: 65535 } }), error: false },
                { tag: "inner clip x 1e300", text: changed(function (r) { r.imageClippingRect.x = 1e300 }), error: false },
                // The frame is the trim grown by the inner clip: 65 pixels.
                { tag: "inner clip making the frame wider than the picture", text: changed(function (r) { r.imageClippingRect.width = 1 }), error: false },
                { tag: "placeholder size, frame past the largest side", text: changed(function (r) { r.imageSize = { width: 1, height: 1 }; r.imageClippingRect.height = 65535 - 63 }), error: false },
                { tag: "zero height", text: changed(function (r) { r.frameRect.height = 0 }), error: false },
                { tag: "frame not a string", text: changed(function (r) { r.imageFrame = 7 }), error: false },
                { tag: "http frame", text: changed(function (r) { r.imageFrame = "http://example.invalid/a.png" }), error: false },
                { tag: "missing file", text: changed(function (r) { r.imageFrame = "file://" + root.fixtureDir + "/gone.png" }), error: true },
                { tag: "folder", text: changed(function (r) { r.imageFrame = "file://" + root.fixtureDir }), error: true },
                { tag: "too long", text: "[" + new Array(8 * 1024 * 1024 + 2).join(" ") + "]", error: false }
            ]
        }

        function test_pasteRejected(data) {
            addFrames(2)
            grid.hasCopy = true
            var before = ids()
            TW.clipboardText = data.text
            grid.pasteAction.trigger()
            compare(ids(), before)
            verify(!undo.undoAllowed)
            compare(root.errors.length, data.error ? 1 : 0)
        }

        function test_pasteSkipsMissingWithOneRecord() {
            addFrames(1)
            grid.hasCopy = true
            var rows = [validRow(root.fixtures.green),
                        validRow("file://" + root.fixtureDir + "/gone1.png"),
                        validRow("file://" + root.fixtureDir + "/gone2.png"),
                        validRow(root.fixtures.blue)]
            TW.clipboardText = JSON.stringify(rows)
            grid.pasteAction.trigger()
            compare(model.count, 3)
            compare(String(model.get(0).imageFrame), root.fixtures.green)
            compare(String(model.get(1).imageFrame), root.fixtures.blue)
            compare(root.errors.length, 1)
            verify(root.errors[0].description.indexOf("gone1.png") >= 0)
            verify(root.errors[0].description.indexOf("gone2.png") >= 0)
            compare(undo.undoText, "Paste")
        }

        function test_pasteAccepted_data() {
            var frame = root.fixtures.green
            var oneSlash = "file:" + frame.substring("file://".length)
            return [
                { tag: "plain", frame: frame, edit: function (r) {} },
                { tag: "file URL with one slash", frame: oneSlash, edit: function (r) {} },
                { tag: "slice inside the image", frame: frame, edit: function (r) {
                    r.imageSheetClippingRect = { x: 32, y: 16, width: 32, height: 48 }
                    r.imageTrimRect = { x: 40, y: 20, width: 24, height: 44 } } },
                // The last of 6 columns of a 100-pixel sheet and its last of
                // 7 rows end at 100.00000000000001, pixel 100.
                { tag: "last slice of a 100-pixel sheet", frame: frame, edit: function (r) {
                    r.imageSize = { width: 100, height: 100 }
                    r.imageSheetClippingRect = { x: 5 * (100 / 6), y: 6 * (100 / 7),
                                                 width: 100 / 6, height: 100 / 7 }
                    r.imageTrimRect = { x: 0, y: 0, width: 100 / 6, height: 100 / 7 } } },
                // Cut at whole pixels, 64.4 is pixel 64.
                { tag: "edge rounding to the image's edge", frame: frame, edit: function (r) {
                    r.imageSheetClippingRect = { x: 32, y: 0, width: 32.4, height: 64.4 } } },
                // Copied before the image loaded: the size is still (1, 1).
                { tag: "placeholder size", frame: frame, edit: function (r) {
                    r.imageSize = { width: 1, height: 1 }
                    r.imageSheetClippingRect = { x: 32, y: 0, width: 32, height: 64 } } }
            ]
        }

        function test_pasteAccepted(data) {
            addFrames(1)
            grid.hasCopy = true
            var row = validRow(data.frame)
            data.edit(row)
            TW.clipboardText = JSON.stringify([row])
            grid.pasteAction.trigger()
            compare(root.errors.length, 0)
            compare(model.count, 2)
            compare(String(model.get(0).imageFrame), root.fixtures.green)
            compare(model.get(0).imageSheetClippingRect.x, row.imageSheetClippingRect.x)
            compare(undo.undoText, "Paste")
        }

        // Undo and Redo end with nothing selected, whatever was selected.
        function test_undoRedoDeselect_data() {
            return [
                { tag: "undo, one selected", step: "undo", select: [1] },
                { tag: "undo, two selected", step: "undo", select: [2, 0] },
                { tag: "redo, one selected", step: "redo", select: [0] },
                { tag: "redo, all selected", step: "redo", select: [0, 1, 2] }
            ]
        }

        function test_undoRedoDeselect(data) {
            addFrames(3)
            verify(model.setColumns(3))
            if (data.step === "redo")
                grid.undoAction.trigger()
            grid.setSelection(data.select.map(function (k) { return grid.idAt(k) }))
            compare(grid.selectedItemCount, data.select.length)
            var action = data.step === "undo" ? grid.undoAction : grid.redoAction
            verify(action.enabled)
            action.trigger()
            compare(model.columns, data.step === "undo" ? 1 : 3)
            compare(grid.selectedItemCount, 0)
            verify(!grid.isSelectedItems)
            compare(selectedIndexes(), [])
            verify(!grid.copyAction.enabled)
            verify(!grid.deleteSelectedItemsAction.enabled)
            for (var k = 0; k < 3; ++k)
                verify(!tileAt(k).isHighlighted, "tile " + k)
        }

        function test_copyPasteRoundTrip() {
            addFrames(2)
            grid.clickFrame(1, Qt.LeftButton, Qt.NoModifier)
            grid.copyAction.trigger()
            grid.pasteAction.trigger()
            compare(model.count, 3)
            compare(String(model.get(2).imageFrame), String(model.get(1).imageFrame))
            verify(model.get(2).objID !== model.get(1).objID)
        }

        // The clipboard text of one copied frame, byte for byte (other
        // programs and older copies read it), and the frame pasted back from
        // it with the same rectangles.
        function test_copyTextAndPasteBack_data() {
            return [
                { tag: "as added", trim: null },
                { tag: "trimmed", trim: Qt.rect(8, 4, 40, 50) }
            ]
        }

        function test_copyTextAndPasteBack(data) {
            addFrames(1)
            tryVerify(function () { return model.get(0).imageSize.width === 64 })
            if (data.trim)
                model.setRect([0], data.trim, "imageTrimRect")
            var row = model.get(0)
            var rect = function (r) {
                return '{"x":' + r.x + ',"y":' + r.y + ',"width":' + r.width + ',"height":' + r.height + '}'
            }
            var expected = '[{"name":"Green","colorCode":"green","imageFrame":"' + root.fixtures.red
                    + '","objID":' + row.objID + ',"frameRect":' + rect(row.frameRect)
                    + ',"imageSize":{"width":64,"height":64},"imageSheetClippingRect":'
                    + rect(row.imageSheetClippingRect) + ',"imageClippingRect":{"x":0,"y":0,"width":0,"height":0}'
                    + ',"imageTrimRect":' + rect(row.imageTrimRect) + '}]'
            grid.clickFrame(0, Qt.LeftButton, Qt.NoModifier)
            verify(grid.copySelected())
            compare(TW.clipboardText, expected)
            grid.pasteAction.trigger()
            compare(model.count, 2)
            var pasted = model.get(1)
            verify(pasted.objID !== row.objID)
            var keys = ["frameRect", "imageSheetClippingRect", "imageClippingRect", "imageTrimRect"]
            for (var k = 0; k < keys.length; ++k)
                compare(pasted[keys[k]], model.get(0)[keys[k]], keys[k])
            compare(pasted.imageSize, model.get(0).imageSize)
            compare(model.json[1].frameRect, model.json[0].frameRect)
        }

        // ---- pasted rectangles and the picture they are cut from ----

        // The row of the 32 x 32 fixture, as the program copies it, changed
        // by edit.
        function smallRow(edit) {
            var row = {
                name: "Green", colorCode: "green", imageFrame: root.fixtures.small, objID: 5,
                frameRect: { x: 0, y: 0, width: 32, height: 32 },
                imageSize: { width: 32, height: 32 },
                imageSheetClippingRect: { x: 0, y: 0, width: 32, height: 32 },
                imageClippingRect: { x: 0, y: 0, width: 0, height: 0 },
                imageTrimRect: { x: 0, y: 0, width: 32, height: 32 }
            }
            if (edit)
                edit(row)
            return row
        }

        function rectList(r) {
            return [r.x, r.y, r.width, r.height]
        }

        // One frame of the 32 x 32 fixture, then the rows pasted before it
        // (nothing is selected); waits until every frame has its size.
        function pasteBeforeSmallFrame(rows) {
            model.addImages([root.fixtures.small], -1)
            undo.clear()
            tryCompare(grid, "sizesLoading", false)
            tryVerify(function () { return model.get(0).imageSize.width === 32 }, 5000)
            grid.hasCopy = true
            TW.clipboardText = JSON.stringify(rows)
            grid.pasteAction.trigger()
            tryCompare(grid, "sizesLoading", false)
        }

        // No frame of the document is larger than its 32 x 32 picture, nor
        // the cells and canvas they make.
        function verifyFramesWithinSmallPicture(what) {
            for (var i = 0; i < model.count; ++i) {
                var frame = model.get(i).frameRect
                verify(frame.width <= 32 && frame.height <= 32,
                       what + ": frame " + i + " is " + frame.width + " x " + frame.height)
                var entry = model.json[i].frameRect
                verify(entry.width <= 32 && entry.height <= 32, what + ": entry " + i)
            }
            verify(model.largestFrameSize.width <= 32 && model.largestFrameSize.height <= 32,
                   what + ": largest frame " + model.largestFrameSize)
            compare(model.canvasSize, Qt.size(32, 32 * model.count), what + ": canvas")
        }

        // A pasted frame's rectangle is its clip moved by its trim, of the
        // trim's size, whatever the text says it is.
        function test_pastedFrameRectFollowsItsClips_data() {
            return [
                { tag: "frameRect 65535 x 65535", frame: [0, 0, 32, 32], edit: function (r) {
                    r.frameRect = { x: 0, y: 0, width: 65535, height: 65535 } } },
                { tag: "frameRect smaller, elsewhere", frame: [0, 0, 32, 32], edit: function (r) {
                    r.frameRect = { x: 20, y: 10, width: 2, height: 3 } } },
                { tag: "trimmed, frameRect untrimmed", frame: [4, 6, 20, 10], edit: function (r) {
                    r.imageTrimRect = { x: 4, y: 6, width: 20, height: 10 } } }
            ]
        }

        function test_pastedFrameRectFollowsItsClips(data) {
            pasteBeforeSmallFrame([smallRow(data.edit)])
            compare(model.count, 2)
            compare(root.errors.length, 0)
            compare(rectList(model.get(0).frameRect), data.frame)
            compare(rectList(model.json[0].frameRect), data.frame)
            verifyFramesWithinSmallPicture(data.tag)
            compare(model.largestFrameSize, Qt.size(32, 32))
            compare(grid.cellWidth, 32)
        }

        // A pasted row's size is only the text's word for it: once its
        // picture's own size is known (the placeholder 1 x 1 of a frame
        // copied before its image loaded, or a size the picture does not
        // have), every rectangle is brought inside the picture. A clip past
        // its edges is cut there (the whole picture when nothing of it lies
        // inside), a trim outside it or made for a clip that was cut
        // becomes none, and so does an inner clip that does not fit.
        function test_pastedRowFitsItsPicture_data() {
            function placeholder(r) {
                r.imageSize = { width: 1, height: 1 }
            }
            return [
                { tag: "placeholder size, clip and trim to 32767", edit: function (r) {
                    placeholder(r)
                    r.imageSheetClippingRect = { x: 0, y: 0, width: 32767, height: 32767 }
                    r.imageTrimRect = { x: 0, y: 0, width: 32767, height: 32767 } },
                  clip: [0, 0, 32, 32], trim: [0, 0, 32, 32], inner: [0, 0, 0, 0] },
                { tag: "placeholder size, trim to 32767", edit: function (r) {
                    placeholder(r)
                    r.imageTrimRect = { x: 0, y: 0, width: 32767, height: 32767 } },
                  clip: [0, 0, 32, 32], trim: [0, 0, 32, 32], inner: [0, 0, 0, 0] },
                { tag: "placeholder size, slice past the right edge", edit: function (r) {
                    placeholder(r)
                    r.imageSheetClippingRect = { x: 16, y: 8, width: 32767, height: 16 }
                    r.imageTrimRect = { x: 0, y: 0, width: 32767, height: 16 } },
                  clip: [16, 8, 16, 16], trim: [0, 0, 16, 16], inner: [0, 0, 0, 0] },
                { tag: "placeholder size, slice outside the picture", edit: function (r) {
                    placeholder(r)
                    r.imageSheetClippingRect = { x: 40, y: 0, width: 8, height: 8 }
                    r.imageTrimRect = { x: 0, y: 0, width: 8, height: 8 } },
                  clip: [0, 0, 32, 32], trim: [0, 0, 32, 32], inner: [0, 0, 0, 0] },
                { tag: "placeholder size, inner clip to 32767", edit: function (r) {
                    placeholder(r)
                    r.imageClippingRect = { x: 0, y: 0, width: 32767, height: 32767 } },
                  clip: [0, 0, 32, 32], trim: [0, 0, 32, 32], inner: [0, 0, 0, 0] },
                { tag: "size 65535 x 65535 claimed", edit: function (r) {
                    r.imageSize = { width: 65535, height: 65535 }
                    r.imageSheetClippingRect = { x: 0, y: 0, width: 65535, height: 65535 }
                    r.imageTrimRect = { x: 0, y: 0, width: 65535, height: 65535 } },
                  clip: [0, 0, 32, 32], trim: [0, 0, 32, 32], inner: [0, 0, 0, 0] },
                { tag: "size 64 x 64 claimed, trimmed slice inside it", edit: function (r) {
                    r.imageSize = { width: 64, height: 64 }
                    r.imageSheetClippingRect = { x: 0, y: 0, width: 64, height: 32 }
                    r.imageTrimRect = { x: 8, y: 4, width: 20, height: 20 } },
                  clip: [0, 0, 32, 32], trim: [0, 0, 32, 32], inner: [0, 0, 0, 0] },
                // Inside the picture: kept as pasted once the size is known.
                { tag: "placeholder size, slice inside the picture", edit: function (r) {
                    placeholder(r)
                    r.imageSheetClippingRect = { x: 16, y: 0, width: 16, height: 32 }
                    r.imageTrimRect = { x: 20, y: 2, width: 8, height: 20 } },
                  clip: [16, 0, 16, 32], trim: [20, 2, 8, 20], inner: [0, 0, 0, 0] }
            ]
        }

        function test_pastedRowFitsItsPicture(data) {
            var row = smallRow(data.edit)
            pasteBeforeSmallFrame([row])
            compare(model.count, 2)
            compare(root.errors.length, 0)
            // Pasted again by Redo, it is brought inside its picture again.
            for (var pass = 0; pass < 2; ++pass) {
                var what = pass === 0 ? "pasted" : "redone"
                tryVerify(function () { return model.get(0).imageSize.width === 32 }, 5000, what)
                var pasted = model.get(0)
                compare(pasted.imageSize, Qt.size(32, 32), what)
                compare(rectList(pasted.imageSheetClippingRect), data.clip, what + ": clip")
                compare(rectList(pasted.imageTrimRect), data.trim, what + ": trim")
                compare(rectList(pasted.imageClippingRect), data.inner, what + ": inner clip")
                var clip = data.clip, trim = data.trim, inner = data.inner
                var frame = [clip[0] + trim[0] + inner[0], clip[1] + trim[1] + inner[1],
                             trim[2] + inner[2], trim[3] + inner[3]]
                compare(rectList(pasted.frameRect), frame, what + ": frame")
                compare(rectList(model.json[0].imageSheetClippingRect), data.clip, what)
                compare(rectList(model.json[0].frameRect), frame, what)
                verifyFramesWithinSmallPicture(what)
                if (pass === 0) {
                    grid.undoAction.trigger()
                    compare(model.count, 1)
                    grid.redoAction.trigger()
                    compare(model.count, 2)
                    tryCompare(grid, "sizesLoading", false)
                }
            }
        }

        // Trim Extra Alpha grows a frame's trim, which the inner clip then
        // grows further: a huge inner clip is not pasted, and a frame that
        // trimming would make larger than its picture is left as it was
        // (and reported), so no frame ever passes the largest side.
        function test_trimKeepsFramesInTheirPictures_data() {
            return [
                // Trimming makes the trim 32 x 32 again.
                { tag: "inner clip of 65535", pasted: false, report: false, edit: function (r) {
                    r.imageTrimRect = { x: 0, y: 0, width: 16, height: 16 }
                    r.imageClippingRect = { x: 0, y: 0, width: 65535, height: 65535 } } },
                // Within the largest side while the size is not known; once
                // it is, the inner clip does not fit and goes.
                { tag: "placeholder size, inner clip of 65519", pasted: true, report: false,
                  edit: function (r) {
                    r.imageSize = { width: 1, height: 1 }
                    r.imageTrimRect = { x: 0, y: 0, width: 16, height: 16 }
                    r.imageClippingRect = { x: 0, y: 0, width: 65535 - 16, height: 65535 - 16 } } },
                { tag: "inner clip the trim pushes past the picture", pasted: true, report: true,
                  edit: function (r) {
                    r.imageTrimRect = { x: 0, y: 0, width: 16, height: 32 }
                    r.imageClippingRect = { x: 0, y: 0, width: 16, height: 0 } } }
            ]
        }

        function test_trimKeepsFramesInTheirPictures(data) {
            pasteBeforeSmallFrame([smallRow(data.edit)])
            root.errors = []
            verify(grid.trimFramesKeepCenteredAction.enabled)
            grid.trimFramesKeepCenteredAction.trigger()
            verifyFramesWithinSmallPicture("trimmed")
            for (var i = 0; i < model.count; ++i) {
                var frame = model.get(i).frameRect
                verify(frame.width <= grid.maxFrameSide && frame.height <= grid.maxFrameSide)
            }
            compare(model.count, data.pasted ? 2 : 1)
            var reports = root.errors.filter(function (e) { return e.title === "Could Not Trim Frames" })
            compare(reports.length, data.report ? 1 : 0)
            if (data.report)
                verify(reports[0].description.indexOf("small.png") >= 0)
            compare(undo.undoText, "Trim Frames")
        }

        // The program's own copies paste back as they were, once their
        // sizes are confirmed too: frames as added and trimmed, slices with
        // fractional edges, and trimmed slices (whose frame rectangle, the
        // clip moved by a trim in picture coordinates, lies past the
        // picture), copied or cut.
        function test_ownCopiesPasteUnchanged_data() {
            var list = []
            var kinds = ["frames", "trimmed frames", "slices", "trimmed slices"]
            for (var k = 0; k < kinds.length; ++k) {
                list.push({ tag: kinds[k] + ", copied", kind: kinds[k], cut: false })
                list.push({ tag: kinds[k] + ", cut", kind: kinds[k], cut: true })
            }
            return list
        }

        function rowsFrom(first, n) {
            var rows = []
            for (var i = first; i < first + n; ++i) {
                var row = model.get(i)
                var entry = model.json[i]
                rows.push([String(row.imageFrame), rectList(row.frameRect),
                           [row.imageSize.width, row.imageSize.height],
                           rectList(row.imageSheetClippingRect), rectList(row.imageClippingRect),
                           rectList(row.imageTrimRect), rectList(entry.frameRect),
                           rectList(entry.imageSheetClippingRect), rectList(entry.imageTrimRect)])
            }
            return rows
        }

        function test_ownCopiesPasteUnchanged(data) {
            var sliced = data.kind.indexOf("slices") >= 0
            if (sliced) {
                var third = 64 / 3
                var sheet = root.fixtures.bordered
                model.addImagesWithRect([sheet, sheet, sheet], -1,
                                        [Qt.rect(0, 0, third, 64), Qt.rect(third, 0, third, 64),
                                         Qt.rect(2 * third, 0, third, 64)])
            } else {
                model.addImages([root.fixtures.bordered, root.fixtures.red], -1)
            }
            var n = model.count
            undo.clear()
            tryCompare(grid, "sizesLoading", false)
            tryVerify(function () {
                for (var k = 0; k < n; ++k) {
                    if (model.get(k).imageSize.width !== 64)
                        return false
                }
                return true
            }, 5000, "frames sized")
            if (data.kind.indexOf("trimmed") === 0)
                verify(grid.trimFrames(true))
            var before = rowsFrom(0, n)
            if (data.kind === "trimmed slices") {
                var last = model.get(n - 1)
                verify(last.frameRect.x + last.frameRect.width > 64,
                       "the last trimmed slice's frame rectangle lies past the picture")
            }
            grid.selectAllAction.trigger()
            if (data.cut) {
                grid.cutAction.trigger()
                compare(model.count, 0)
            } else {
                grid.copyAction.trigger()
                grid.deselectAll()
            }
            grid.pasteAction.trigger()
            compare(root.errors.length, 0)
            compare(model.count, data.cut ? n : 2 * n)
            compare(rowsFrom(0, n), before, "pasted")
            tryCompare(grid, "sizesLoading", false)
            compare(rowsFrom(0, n), before, "pasted, sizes confirmed")
            if (!data.cut)
                compare(rowsFrom(n, n), before, "copied")
        }

        // The context menu shows the grid's actions, under its own text for
        // Delete, and each entry triggers its action.
        function test_contextMenuEntries() {
            addFrames(3)
            verify(model.setColumns(3))
            grid.clickFrame(1, Qt.LeftButton, Qt.NoModifier)
            var menu = grid.contextMenu
            // Its entries are made when it first opens.
            verify(!menu.entriesMade)
            compare(menu.count, 0)
            menu.open()
            tryCompare(menu, "opened", true)
            var expected = [
                { text: "Delete Frame(s)", action: grid.deleteSelectedItemsAction },
                { text: "Slice Frame", action: grid.sliceAction },
                { text: "Trim Extra Alpha", action: grid.trimFramesKeepCenteredAction },
                null,
                { text: "Cut", action: grid.cutAction },
                { text: "Copy", action: grid.copyAction },
                { text: "Paste", action: grid.pasteAction },
                null,
                { text: "Undo Set Columns To 3", action: grid.undoAction },
                { text: "Redo ", action: grid.redoAction },
                null,
                { text: "Select All", action: grid.selectAllAction }
            ]
            compare(menu.count, expected.length)
            for (var i = 0; i < expected.length; ++i) {
                var item = menu.itemAt(i)
                if (expected[i] === null) {
                    verify(item.text === undefined, "separator at " + i)
                    continue
                }
                compare(item.text, expected[i].text, "entry " + i)
                compare(item.enabled, expected[i].action.enabled, expected[i].text)
            }
            verify(!menu.itemAt(6).enabled)
            verify(menu.itemAt(0).enabled)
            menu.itemAt(0).triggered()
            compare(model.count, 2)
            verify(!menu.itemAt(0).enabled)
            menu.itemAt(8).triggered()
            compare(model.count, 3)
            menu.close()
        }

        // ---- drag reordering ----

        function dragTile(from, to) {
            var source = tileAt(from)
            var target = tileAt(to)
            var start = source.mapToItem(root, source.width / 2, source.height / 2)
            var end = target.mapToItem(root, target.width / 2, target.height / 2)
            mousePress(root, start.x, start.y)
            var steps = 12
            for (var i = 1; i <= steps; ++i) {
                mouseMove(root, start.x + (end.x - start.x) * i / steps,
                          start.y + (end.y - start.y) * i / steps)
                wait(10)
            }
            mouseRelease(root, end.x, end.y)
        }

        function test_dragReorderWithJsonOrder() {
            addFrames(3)
            grid.resetScroll(1)
            tryVerify(function () { return tileAt(2) && tileAt(2).width > 20 })
            wait(1100)
            var before = ids()
            dragTile(0, 2)
            tryCompare(grid, "dragInProgress", false)
            compare(ids(), [before[1], before[2], before[0]])
            tryCompare(testCase, "jsonIdsText", JSON.stringify([before[1], before[2], before[0]]))
            compare(undo.undoText, "Move")
            verify(!undo.isCreatingGroup)
            undo.undo()
            compare(ids(), before)
            tryCompare(testCase, "jsonIdsText", JSON.stringify(before))
            undo.redo()
            compare(ids(), [before[1], before[2], before[0]])
            tryCompare(testCase, "jsonIdsText", JSON.stringify([before[1], before[2], before[0]]))
        }

        // A drag in a document wider than the canvas area, from frame to
        // frame of `path` in steps of about a cell (as a quick hand makes
        // them), held still before the release: the frame lands in the cell
        // under the pointer, where the gap shows. A scroll while the tile is
        // held (the pointer still) takes the gap to the cell then under the
        // pointer. With `glide` the frames a move displaces glide slowly to
        // their new cells, so that the pointer meets them on the way.
        function test_dragLandsUnderPointer_data() {
            return [
                { tag: "within a row", path: [2, 9], steps: 7, lands: 9 },
                { tag: "across rows", path: [2, 90], steps: 8, lands: 90 },
                { tag: "back up to an earlier frame", path: [50, 12], steps: 6, lands: 12 },
                { tag: "a row down, then back a cell over frames gliding away", path: [2, 42, 41],
                  steps: 4, glide: true, lands: 41 },
                { tag: "scrolled while held", path: [2, 9], steps: 7, scrollCells: 3, lands: 12 },
                { tag: "scrolled while held at the edge", path: [2, 12], steps: 10, scrollCells: 3,
                  lands: 15 }
            ]
        }

        function test_dragLandsUnderPointer(data) {
            addFrames(120)
            verify(model.setColumns(40))
            undo.clear()
            tryVerify(function () {
                var last = tileAt(119)
                return last && last.width === 64 && last.x === 39 * 64 && last.y === 2 * 64
            })
            var before = ids()
            var points = data.path.map(function (index) { return tileAt(index).mapToItem(root, 32, 32) })
            var glide = grid.view.move.animations[0]
            var duration = glide.duration
            if (data.glide)
                glide.duration = 5000
            try {
                mousePress(root, points[0].x, points[0].y)
                for (var leg = 1; leg < points.length; ++leg) {
                    var a = points[leg - 1]
                    var b = points[leg]
                    for (var i = 1; i <= data.steps; ++i) {
                        mouseMove(root, a.x + (b.x - a.x) * i / data.steps,
                                  a.y + (b.y - a.y) * i / data.steps)
                        wait(20)
                    }
                }
                if (data.scrollCells)
                    flickable.contentX += data.scrollCells * 64
                wait(300)
                var end = points[points.length - 1]
                mouseRelease(root, end.x, end.y)
            } finally {
                glide.duration = duration
            }
            tryCompare(grid, "dragInProgress", false)
            compare(ids().indexOf(before[data.path[0]]), data.lands, "where the frame landed")
            compare(undo.undoText, "Move")
            undo.undo()
            compare(ids(), before)
        }

        // The canvas scrolled while a frame is dragged, until the frame's
        // own cell is off screen: the dragged tile stays, and dropping it
        // on a frame then on screen moves the frame there.
        function test_dragKeptWhileScrolled() {
            addFrames(40)
            verify(model.setColumns(40))
            undo.clear()
            tryVerify(function () {
                var last = tileAt(39)
                return last && last.width === 64 && last.x === 39 * 64
            })
            var before = ids()
            var dragged = tileAt(1)
            var start = dragged.mapToItem(root, 32, 32)
            mousePress(root, start.x, start.y)
            // Down beside the frames, below the canvas, from a first small
            // step.
            mouseMove(root, start.x, start.y + 12)
            for (var i = 1; i <= 5; ++i) {
                mouseMove(root, start.x, start.y + 40 * i)
                wait(20)
            }
            verify(dragged.dragging)
            flickable.contentX = 1000
            wait(300)
            verify(!frameOnScreen(1), "the dragged frame's cell is off screen")
            verify(dragged.dragging, "the tile is still dragged")
            verify(dragged.contentItem !== null, "the dragged frame keeps its tile")
            var end = tileAt(20).mapToItem(root, 32, 32)
            var from = Qt.point(start.x, start.y + 200)
            for (i = 1; i <= 5; ++i) {
                mouseMove(root, from.x + (end.x - from.x) * i / 5, from.y + (end.y - from.y) * i / 5)
                wait(20)
            }
            wait(100)
            mouseRelease(root, end.x, end.y)
            tryCompare(grid, "dragInProgress", false)
            compare(ids().indexOf(before[1]), 20, "where the frame landed")
            compare(undo.undoText, "Move")
            undo.undo()
            compare(ids(), before)
        }

        property string jsonIdsText: JSON.stringify(jsonIdsOf(model.json))
        function jsonIdsOf(json) {
            var result = []
            for (var i = 0; json && i < json.length; ++i)
                result.push(json[i].id)
            return result
        }

        function test_dragNotWhileImporting() {
            addFrames(3)
            TW.holdFrames = true
            verify(grid.importUrls([root.fixtures.red], -1))
            verify(grid.importRunning)
            verify(!grid.view.dragEnabled)
            verify(!grid.pasteAction.enabled)
            verify(!grid.trimFramesKeepCenteredAction.enabled)
            verify(!grid.undoAction.enabled || !undo.undoAllowed)
            grid.clickFrame(0, Qt.LeftButton, Qt.NoModifier)
            verify(!grid.sliceAction.enabled)
            verify(!grid.cutAction.enabled)
            verify(!grid.deleteSelectedItemsAction.enabled)
            progressDialog.cancel()
            verify(!grid.importRunning)
            verify(grid.view.dragEnabled)
        }

        // ---- zoom ----

        function test_resetScroll_data() {
            return [
                { tag: "plain", from: 1, factor: 1.5, result: 1.5 },
                { tag: "zoom in at 9.95", from: 9.95, action: "in", result: 10 },
                { tag: "zoom out at 0.05", from: 0.05, action: "out", result: 0.01 },
                { tag: "at the low clamp", from: 1, factor: 0.01, result: 0.01 },
                { tag: "below the clamp", from: 1, factor: -3, result: 0.01 },
                { tag: "above the clamp", from: 1, factor: 12, result: 10 },
                { tag: "drift kept small", from: 1, factor: 0.1 + 0.2, result: 0.3 }
            ]
        }

        function test_resetScroll(data) {
            addFrames(1)
            grid.resetScroll(data.from)
            if (data.action === "in")
                grid.zoomInAction.trigger()
            else if (data.action === "out")
                grid.zoomOutAction.trigger()
            else
                grid.resetScroll(data.factor)
            fuzzyCompare(grid.scaleFactor, data.result, 1e-9)
            compare(grid.state, "scaling")
            tryCompare(grid, "state", "", 3000)
        }

        function test_wheel_data() {
            return [
                { tag: "alt, vertical", dx: 0, dy: 120, mods: Qt.AltModifier, result: 1.05 },
                { tag: "alt, turned sideways", dx: 120, dy: 0, mods: Qt.AltModifier, result: 1.05 },
                { tag: "alt, down", dx: 0, dy: -240, mods: Qt.AltModifier, result: 0.9 },
                { tag: "ctrl", dx: 0, dy: 120, mods: Qt.ControlModifier, result: 1.05 },
                { tag: "no modifier scrolls", dx: 0, dy: 120, mods: Qt.NoModifier, result: 1 }
            ]
        }

        function test_wheel(data) {
            addFrames(2)
            grid.resetScroll(1)
            mouseWheel(grid, 10, 10, data.dx, data.dy, Qt.NoButton, data.mods)
            fuzzyCompare(grid.scaleFactor, data.result, 1e-9)
        }

        // A touchpad sends many small deltas: each one zooms a little, and
        // the read-out shows the sum rounded.
        function test_smallWheelSteps() {
            addFrames(2)
            grid.resetScroll(1)
            for (var i = 0; i < 5; ++i)
                mouseWheel(grid, 10, 10, 0, 8, Qt.NoButton, Qt.AltModifier)
            fuzzyCompare(grid.scaleFactor, 1 + 5 * 0.05 * 8 / 120, 1e-9)
            compare(mainView.zoomLabel.text, "Zoom: 102%")
            for (i = 0; i < 5; ++i)
                mouseWheel(grid, 10, 10, 0, -8, Qt.NoButton, Qt.AltModifier)
            fuzzyCompare(grid.scaleFactor, 1, 1e-9)
            compare(mainView.zoomLabel.text, "Zoom: 100%")
        }

        function test_zoomReadout() {
            addFrames(1)
            grid.resetScroll(0.01)
            for (var i = 0; i < 9; ++i)
                grid.zoomInAction.trigger()
            fuzzyCompare(grid.scaleFactor, 0.91, 1e-9)
            compare(mainView.zoomLabel.text, "Zoom: 91%")
            verify(mainView.zoomBox.visible)
            tryCompare(mainView.zoomBox, "visible", false, 3000)
        }

        function test_zoomToFit() {
            addFrames(3)
            tryVerify(function () { return model.canvasSize.width > 0 })
            var size = model.canvasSize
            var expected = Math.min((mainView.canvasArea.width - 50) / size.width,
                                    (mainView.canvasArea.height - 50) / size.height)
            mainView.zoomToFitAction.trigger()
            compare(grid.scaleFactor, grid.clampedScale(expected))
        }

        function test_emptyDocumentMessage() {
            verify(mainView.emptyMessage.visible)
            compare(mainView.emptyMessage.text, "Drop Files Here to Begin")
            verify(!grid.canvasFrame.visible)
            addFrames(1)
            verify(!mainView.emptyMessage.visible)
            verify(grid.canvasFrame.visible)
        }

        // ---- trimming ----

        function test_trimRealFixture() {
            model.addImages([root.fixtures.bordered], -1)
            undo.clear()
            tryVerify(function () { return model.get(0).imageSize.width === 64 }, 5000)
            tryCompare(grid, "sizesLoading", false)
            model.setPowerOfTwo(true)
            model.overideLargestFrameSize = true
            grid.trimFramesKeepCenteredAction.trigger()
            var trim = model.get(0).imageTrimRect
            compare(Qt.rect(trim.x, trim.y, trim.width, trim.height), Qt.rect(8, 8, 48, 48))
            compare(undo.undoText, "Trim Frames")
            verify(!model.powerOftwo)
            verify(!model.overideLargestFrameSize)
            compare(root.errors.length, 0)
            undo.undo()
            trim = model.get(0).imageTrimRect
            compare(Qt.rect(trim.x, trim.y, trim.width, trim.height), Qt.rect(0, 0, 64, 64))
            verify(!model.powerOftwo)
            verify(!undo.undoAllowed)
        }

        // Frames of one size whose content lies in different places: Trim
        // Extra Alpha gives every frame the box around all contents, so the
        // frames keep their places relative to each other; per frame, each
        // gets its own box. Contents are [x, y, width, height] in 64 x 64.
        function test_trimKeepsPlacement_data() {
            return [
                { tag: "two apart", perFrame: false,
                  contents: [[4, 10, 20, 8], [30, 2, 10, 40]], trims: [[4, 2, 36, 40], [4, 2, 36, 40]] },
                { tag: "three, one inside another", perFrame: false,
                  contents: [[0, 0, 8, 8], [50, 40, 14, 24], [20, 20, 4, 4]],
                  trims: [[0, 0, 64, 64], [0, 0, 64, 64], [0, 0, 64, 64]] },
                { tag: "three in a row", perFrame: false,
                  contents: [[10, 30, 6, 6], [20, 30, 6, 6], [30, 31, 6, 6]],
                  trims: [[10, 30, 26, 7], [10, 30, 26, 7], [10, 30, 26, 7]] },
                { tag: "two apart, per frame", perFrame: true,
                  contents: [[4, 10, 20, 8], [30, 2, 10, 40]], trims: [[4, 10, 20, 8], [30, 2, 10, 40]] }
            ]
        }

        function test_trimKeepsPlacement(data) {
            var urls = []
            for (var i = 0; i < data.contents.length; ++i) {
                painter.content = data.contents[i]
                urls.push(saveFixture("placed-" + data.tag.replace(/[^a-z]/g, "") + "-" + i + ".png", "navy", 0))
            }
            painter.content = null
            model.addImages(urls, -1)
            undo.clear()
            tryVerify(function () {
                for (var k = 0; k < model.count; ++k) {
                    if (model.get(k).imageSize.width !== 64)
                        return false
                }
                return true
            }, 5000, "frames loaded")
            tryCompare(grid, "sizesLoading", false)
            if (data.perFrame)
                verify(grid.trimFrames(true))
            else
                grid.trimFramesKeepCenteredAction.trigger()
            compare(root.errors.length, 0)
            compare(undo.undoText, "Trim Frames")
            for (i = 0; i < data.trims.length; ++i) {
                var trim = model.get(i).imageTrimRect
                compare([trim.x, trim.y, trim.width, trim.height], data.trims[i], "frame " + i)
                compare(String(model.get(i).imageFrame), urls[i], "frame " + i + " kept its place")
            }
            // One step brings every frame back.
            undo.undo()
            for (i = 0; i < data.trims.length; ++i) {
                trim = model.get(i).imageTrimRect
                compare([trim.x, trim.y, trim.width, trim.height], [0, 0, 64, 64], "undone " + i)
            }
        }

        function test_trimShortResultChangesNothing() {
            addFrames(2)
            var real = grid.frameTrimmer
            grid.frameTrimmer = { extractRectsPreserveLocation: function (items) { return [Qt.rect(1, 1, 5, 5)] } }
            grid.trimFramesKeepCenteredAction.trigger()
            grid.frameTrimmer = real
            compare(root.errors.length, 1)
            verify(!undo.undoAllowed)
            var trim = model.get(0).imageTrimRect
            verify(trim.width !== 5)
        }

        function test_trimSkipsUnreadableFrame() {
            model.addImages([root.fixtures.bordered, "file://" + root.fixtureDir + "/missing-frame.png"], -1)
            undo.clear()
            tryVerify(function () { return model.get(0).imageSize.width === 64 }, 5000)
            // Trimming waits for every frame's size, the missing one's too.
            tryCompare(grid, "sizesLoading", false)
            root.errors = []
            grid.trimFramesKeepCenteredAction.trigger()
            var trim = model.get(0).imageTrimRect
            compare(Qt.rect(trim.x, trim.y, trim.width, trim.height), Qt.rect(8, 8, 48, 48))
            var errors = root.errors.filter(function (e) { return e.title === "Could Not Trim Frames" })
            compare(errors.length, 1)
            verify(errors[0].description.indexOf("missing-frame.png") >= 0)
        }

        // ---- keys and folders ----

        function test_backspaceInTextFieldKeepsFrames() {
            addFrames(2)
            grid.clickFrame(0, Qt.LeftButton, Qt.NoModifier)
            textField.forceActiveFocus()
            textField.text = "abc"
            textField.cursorPosition = 3
            keyClick(Qt.Key_Backspace)
            compare(textField.text, "ab")
            compare(model.count, 2)
            grid.forceActiveFocus()
            keyClick(Qt.Key_Backspace)
            compare(model.count, 1)
        }

        function test_doubleClickOpensFolder() {
            addFrames(1)
            tryVerify(function () { return tileAt(0) && tileAt(0).width > 0 })
            var tile = tileAt(0)
            mouseDoubleClickSequence(tile, tile.width / 2, tile.height / 2)
            tryCompare(TW.openedUrls, "length", 1)
            compare(String(TW.openedUrls[0]), "file://" + root.fixtureDir)
        }

        function test_openFolderOnlyForLocalFiles() {
            model.addImages(["file://" + root.fixtureDir + "/nowhere/x.png"], -1)
            verify(!grid.openFrameFolder(0))
            verify(!grid.openFrameFolder(5))
            compare(TW.openedUrls.length, 0)
        }
    }
}
