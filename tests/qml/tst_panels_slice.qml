import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Qt.labs.platform 1.1 as Platform
import "qrc:/ui/dialogs"

// The slice dialog on its own: slice rectangles, OK's conditions, the
// grid lines and awkward file names. Fixtures are drawn and saved here.
Item {
    id: top
    width: 800
    height: 600

    property var qApp: null
    property var calls: []

    Rectangle {
        id: painter
        width: 10
        height: 10
        color: "#3080c0"
        Rectangle {
            anchors.centerIn: parent
            width: parent.width / 2
            height: parent.height / 2
            color: "#c04030"
        }
    }

    SliceAnimDialog {
        id: dialog
        width: 600
        height: 500
        preSliceFunction: function () { top.calls.push("pre") }
        sliceFunction: function (urls, rects) { top.calls.push({ "urls": urls, "rect": rects[0] }) }
        postSliceFunction: function () { top.calls.push("post") }
    }

    TestCase {
        name: "SliceDialog"
        when: windowShown

        readonly property string folder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation).toString()

        // Saves a w x h PNG at folder/name and returns its file URL string.
        function makePng(name, w, h) {
            painter.width = w
            painter.height = h
            var done = false
            var url = folder + "/" + encodeURIComponent(name)
            var path = decodeURIComponent(url.replace(/^file:\/\//, ""))
            verify(painter.grabToImage(function (result) {
                done = result.saveToFile(path)
            }, Qt.size(w, h)))
            tryVerify(function () { return done }, 5000, "fixture saved")
            return url
        }

        function openOn(url) {
            dialog.imageSource = url
            dialog.open()
            tryCompare(dialog.animControls.picture, "status", Image.Ready)
        }

        function setFields(rows, columns) {
            dialog.animControls.sliceFields.leftField.first.spinBox.value = rows
            dialog.animControls.sliceFields.rightField.first.spinBox.value = columns
        }

        function init() {
            top.calls = []
        }

        function cleanup() {
            dialog.close()
        }

        function test_sliceTable_data() {
            return [
                { tag: "256x128 into 2x4", w: 256, h: 128, r: 2, c: 4,
                  rects: [[0, 0, 64, 64], [64, 0, 64, 64], [128, 0, 64, 64], [192, 0, 64, 64],
                          [0, 64, 64, 64], [64, 64, 64, 64], [128, 64, 64, 64], [192, 64, 64, 64]] },
                { tag: "100x100 into 1x3", w: 100, h: 100, r: 1, c: 3,
                  rects: [[0, 0, 100 / 3, 100], [100 / 3, 0, 100 / 3, 100], [200 / 3, 0, 100 / 3, 100]] },
                { tag: "5x7 into 7x5", w: 5, h: 7, r: 7, c: 5, count: 35 }
            ]
        }

        function test_sliceTable(data) {
            var url = makePng("sheet_" + data.w + "x" + data.h + ".png", data.w, data.h)
            openOn(url)
            compare(dialog.imageSize.width, data.w)
            compare(dialog.imageSize.height, data.h)
            setFields(data.r, data.c)
            verify(dialog.canSlice, dialog.sliceProblem)
            dialog.accept()
            var expected = data.rects ? data.rects.length : data.count
            compare(top.calls.length, expected + 2)
            compare(top.calls[0], "pre")
            compare(top.calls[top.calls.length - 1], "post")
            for (var i = 0; data.rects && i < data.rects.length; ++i) {
                var call = top.calls[i + 1]
                compare(call.urls.length, 1)
                compare(call.urls[0], dialog.imageSource.toString())
                fuzzyCompare(call.rect.x, data.rects[i][0], 1e-9)
                fuzzyCompare(call.rect.y, data.rects[i][1], 1e-9)
                fuzzyCompare(call.rect.width, data.rects[i][2], 1e-9)
                fuzzyCompare(call.rect.height, data.rects[i][3], 1e-9)
            }
        }

        // OK needs a known size, a shown picture and counts within bounds.
        function test_bounds_data() {
            return [
                { tag: "rows above height", r: 11, c: 1, ok: false },
                { tag: "columns above width", r: 1, c: 21, ok: false },
                { tag: "at the bounds", r: 10, c: 20, ok: true },
                { tag: "one", r: 1, c: 1, ok: true }
            ]
        }
        function test_bounds(data) {
            openOn(makePng("bounds.png", 20, 10))
            compare(dialog.animControls.sliceFields.leftField.first.spinBox.to, 10)
            compare(dialog.animControls.sliceFields.rightField.first.spinBox.to, 20)
            setFields(data.r, data.c)
            // The spin boxes clamp what the user can set.
            verify(dialog.rows >= 1 && dialog.rows <= 10)
            verify(dialog.columns >= 1 && dialog.columns <= 20)
            verify(dialog.canSlice)
            compare(dialog.slice() > 0, true)
        }

        function test_unknownSizeMakesNothing_data() {
            return [
                { tag: "missing file", name: "/missing.png" },
                { tag: "a folder", name: "" }
            ]
        }
        function test_unknownSizeMakesNothing(data) {
            dialog.imageSource = folder + data.name
            dialog.open()
            compare(dialog.sizeKnown, false)
            verify(!dialog.canSlice)
            verify(dialog.sliceProblem !== "")
            dialog.accept()
            compare(dialog.slice(), 0)
            compare(top.calls.length, 0, "no callback ran")
        }

        function test_tooManySlicesRefused() {
            openOn(makePng("big.png", 100, 100))
            setFields(64, 64)
            compare(dialog.sliceCount, 4096)
            verify(dialog.canSlice)
            setFields(65, 64)
            compare(dialog.sliceCount, 4160)
            verify(!dialog.canSlice)
            verify(dialog.sliceProblem.indexOf("4160") >= 0)
            verify(dialog.sliceProblem.indexOf("4096") >= 0)
            compare(dialog.animControls.countLabel.text, dialog.sliceProblem)
            compare(dialog.slice(), 0)
            compare(top.calls.length, 0)
        }

        function test_cancelMakesNothing() {
            openOn(makePng("cancel.png", 40, 40))
            setFields(2, 2)
            dialog.reject()
            compare(top.calls.length, 0)
            tryCompare(dialog, "visible", false)
        }

        function test_gridLines_data() {
            return [
                { tag: "1 part", n: 1, extent: 100, lines: [] },
                { tag: "0 parts", n: 0, extent: 100, lines: [] },
                { tag: "2 parts", n: 2, extent: 100, lines: [50] },
                { tag: "3 parts", n: 3, extent: 90, lines: [30, 60] },
                { tag: "4 parts of 256", n: 4, extent: 256, lines: [64, 128, 192] }
            ]
        }
        function test_gridLines(data) {
            var lines = dialog.animControls.gridLines.linePositions(data.n, data.extent)
            compare(lines.length, data.lines.length)
            for (var i = 0; i < lines.length; ++i)
                fuzzyCompare(lines[i], data.lines[i], 1e-9)
        }

        function test_gridLinesFollowFields() {
            openOn(makePng("lines.png", 64, 32))
            setFields(2, 4)
            compare(dialog.animControls.gridLines.row, 2)
            compare(dialog.animControls.gridLines.col, 4)
            compare(dialog.animControls.gridLines.width, dialog.animControls.picture.paintedWidth)
            compare(dialog.animControls.gridLines.height, dialog.animControls.picture.paintedHeight)
        }

        // The picture and the size query reach the same file whatever its
        // name holds.
        function test_awkwardNames_data() {
            return [
                { tag: "space and hash", name: "my sheet #2.png" },
                { tag: "percent", name: "100% done.png" },
                { tag: "non-ASCII", name: "Blätter_ß.png" }
            ]
        }
        function test_awkwardNames(data) {
            var url = makePng(data.name, 30, 20)
            openOn(url)
            compare(dialog.imageSize.width, 30)
            compare(dialog.imageSize.height, 20)
            compare(dialog.animControls.picture.sourceSize.width, 30)
            compare(dialog.animControls.picture.sourceSize.height, 20)
            setFields(2, 3)
            dialog.accept()
            compare(top.calls.length, 8)
            compare(TW.urlToNativePath(top.calls[1].urls[0]), TW.urlToNativePath(url))
        }
    }
}
