import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Qt.labs.platform 1.1 as Platform
import "WindowFixture.js" as Fixture

// What a user meets in the default 1024 x 768 window, in both themes: every
// dialog lies inside the window with its buttons clickable, and the sidebar
// shows its rows whole.
TestCase {
    id: testCase
    name: "WindowFit"
    when: windowShown

    property var win: null
    property string frameUrl: ""

    Rectangle {
        id: picture
        width: 16
        height: 12
        color: "#3060c0"
    }

    function initTestCase() {
        win = Fixture.createWindow(testCase)
        TW.setSettings(win.settings)
        waitForRendering(win.contentItem)
        compare(win.width, 1024)
        compare(win.height, 768)
        var folder = String(Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation))
        var path = folder.replace(/^file:\/\//, "") + "/fit frame.png"
        var saved = false
        picture.grabToImage(function (result) { saved = result.saveToFile(path) })
        tryVerify(function () { return saved }, 5000)
        frameUrl = TW.nativePathToUrl(path).toString()
        var urls = []
        for (var i = 0; i < 8; ++i)
            urls.push(frameUrl)
        win.documentView.viewModel.addImages(urls, -1)
        tryCompare(win.documentView.viewModel, "canvasSize", Qt.size(16, 96))
        verify(win.documentView.viewModel.setColumns(8))
    }

    function cleanupTestCase() {
        win.settings.isDarkMode = false
        win.destroy()
    }

    // The rectangle of an item in window coordinates.
    function sceneRect(item) {
        var p = item.mapToItem(null, 0, 0)
        return Qt.rect(p.x, p.y, item.width, item.height)
    }
    function inside(r, what) {
        verify(r.x >= 0 && r.y >= 0 && r.x + r.width <= win.width + 0.5 && r.y + r.height <= win.height + 0.5,
               what + " lies inside the 1024 x 768 window: " + r.x + "," + r.y + " " + r.width + "x" + r.height)
    }

    // Every button of a popup's footer, found by their texts.
    function footerButtons(dialog) {
        var found = []
        var box = dialog.footer
        var queue = box ? [box] : []
        while (queue.length > 0) {
            var item = queue.shift()
            if (item.text !== undefined && item.clicked !== undefined && item.checkable !== undefined
                    && item.visible)
                found.push(item)
            var kids = item.contentChildren || item.children
            for (var i = 0; kids && i < kids.length; ++i)
                queue.push(kids[i])
            if (item.contentItem && item.contentItem !== item)
                queue.push(item.contentItem)
        }
        return found
    }

    SignalSpy { id: sheetSpy; signalName: "exportAsSheet" }

    function rowOf(index) {
        var rows = findChild(win, "propertiesView")
        var item = rows.propertyList.itemAtIndex(index)
        verify(item, "row " + index)
        return item
    }
    function below(upper, lower, what) {
        var a = sceneRect(upper), b = sceneRect(lower)
        verify(a.y + a.height <= b.y + 0.5, what + ": " + (a.y + a.height) + " > " + b.y)
    }
    function within(innerItem, outerItem, what) {
        var a = sceneRect(innerItem), b = sceneRect(outerItem)
        verify(a.x >= b.x - 0.5 && a.y >= b.y - 0.5 && a.x + a.width <= b.x + b.width + 0.5
               && a.y + a.height <= b.y + b.height + 0.5, what)
    }

    // The sidebar in the default window, in both themes: every row whole
    // and inside the window, labels not cut, and the Columns number has
    // room to be clicked and typed into.
    function test_sidebar_data() {
        return [ { tag: "light", dark: false }, { tag: "dark", dark: true } ]
    }
    function test_sidebar(data) {
        win.settings.isDarkMode = data.dark
        waitForRendering(win.contentItem)
        var rows = findChild(win, "propertiesView")
        compare(rows.propertyList.contentHeight <= rows.propertyList.height, true, "no row hidden below")
        for (var i = 0; i < 4; ++i) {
            var row = rowOf(i)
            inside(sceneRect(row.leftField), "row " + i + " left")
            inside(sceneRect(row.rightField), "row " + i + " right")
        }
        var power = rowOf(2).rightField.labelFirst
        compare(power.text, "Keep Power of Two")
        verify(!power.truncated && power.contentWidth <= power.width + 0.5, "the label is shown whole")
        verify(power.lineCount <= 2)
        var spin = rowOf(0).rightField.first.spinBox
        verify(spin.enabled)
        var input = spin.contentItem
        verify(input.width >= 24, "room for the number: " + input.width)
        verify(sceneRect(spin.down.indicator).x + spin.down.indicator.width <= sceneRect(input).x + input.width / 2,
               "the minus leaves the number free")
        // Click the number, type, Enter (keys go to the active window).
        win.requestActivate()
        tryVerify(function () { return win.active }, 5000, "window active")
        var at = input.mapToItem(win.contentItem, input.width / 2, input.height / 2)
        mouseClick(win.contentItem, at.x, at.y)
        verify(input.activeFocus, "the number takes the click")
        input.selectAll()
        keyClick(Qt.Key_4)
        keyClick(Qt.Key_Return)
        compare(win.documentView.viewModel.columns, 4)
        verify(win.documentView.viewModel.setColumns(8))
        win.settings.isDarkMode = false
    }

    // In the smallest window the rows scroll, and the scroll bar lies
    // beside the Columns field, not over its "+".
    function test_sidebarScrollBarBeside() {
        win.height = win.minimumHeight
        waitForRendering(win.contentItem)
        var rows = findChild(win, "propertiesView")
        tryVerify(function () { return rows.propertyList.contentHeight > rows.propertyList.height })
        var bar = rows.propertyList.ScrollBar.vertical
        // The bar follows once the window has been laid out.
        tryVerify(function () { return bar.visible })
        var spin = rowOf(0).rightField.first.spinBox
        var plus = sceneRect(spin.up.indicator)
        var b = sceneRect(bar)
        verify(plus.x + plus.width <= b.x + 0.5, "the + ends at " + (plus.x + plus.width) + ", the bar starts at " + b.x)
        win.height = 768
        waitForRendering(win.contentItem)
    }

    // The frame range labels of the sheet and movie dialogs sit above their
    // values; the padding panel's check boxes stay inside their group.
    function test_rangeLabelsAndPadding_data() {
        return [ { tag: "sheet", name: "exportAsSheetDialog" }, { tag: "movie", name: "exportAsMovieDialog" } ]
    }
    function test_rangeLabelsAndPadding(data) {
        var dialog = findChild(win, data.name)
        dialog.open()
        tryCompare(dialog, "opened", true)
        var contents = dialog.contentItem.children[0]
        var boxes = [contents.startSpinBox, contents.endSpinBox]
        for (var i = 0; i < boxes.length; ++i) {
            var column = boxes[i].parent
            var label = column.children[0]
            verify(label.text === "Start Frame" || label.text === "End Frame", label.text)
            below(label, boxes[i].contentItem, label.text)
            verify(boxes[i].height >= boxes[i].implicitHeight - 0.5, label.text + " box keeps its height")
        }
        if (data.tag === "sheet") {
            mouseClick(contents.paddingButton)
            var panel = contents.paddingPanel
            verify(panel.visible)
            within(panel.squareBox, panel, "Square Dimensions inside the panel")
            within(panel.powerOfTwoBox, panel, "Power of Two inside the panel")
            contents.reset()
        }
        dialog.close()
        tryCompare(dialog, "visible", false)
    }

    // The size check is on the sheet that is written: the document's
    // canvas plus the padding, whatever the range. Eight cells of 8192 wide
    // in one column (small pictures in custom-size cells, zoomed far out),
    // the range always frames 0 to 3: a sheet too large for the image core
    // disables Export and shows the reason beside it; one that fits sends
    // the document's canvas.
    function test_sheetSizeCheck_data() {
        return [
            { tag: "canvas fits", cellHeight: 7000, extraHeight: 0, powerOfTwo: false, sheet: [8192, 56000] },
            { tag: "extra height up to the largest side", cellHeight: 7000, extraHeight: 9535, powerOfTwo: false,
              sheet: [8192, 65535] },
            { tag: "extra height past the largest side", cellHeight: 7000, extraHeight: 9536, powerOfTwo: false,
              sheet: [8192, 65536] },
            { tag: "power of two past the largest side", cellHeight: 7000, extraHeight: 0, powerOfTwo: true,
              sheet: [8192, 65536] },
            { tag: "canvas past the largest side", cellHeight: 8192, extraHeight: 0, powerOfTwo: false,
              sheet: [8192, 65536] }
        ]
    }

    function test_sheetSizeCheck(data) {
        var model = win.documentView.viewModel
        var dialog = findChild(win, "exportAsSheetDialog")
        var button = findChild(win, "exportSheetButton")
        win.documentView.resetScroll(0.01)
        try {
            verify(model.setColumns(1))
            model.overideLargestFrameSize = true
            verify(model.updateCellWidth(8192))
            verify(model.updateCellHeight(data.cellHeight))
            var canvas = Qt.size(8192, 8 * data.cellHeight)
            tryCompare(model, "canvasSize", canvas)
            sheetSpy.target = win
            sheetSpy.clear()
            findChild(win, "exportAsSheetAction").trigger()
            tryCompare(dialog, "opened", true)
            var contents = dialog.contentItem.children[0]
            var panel = contents.paddingPanel
            mouseClick(contents.paddingButton)
            verify(panel.visible)
            panel.extraHeightBox.value = data.extraHeight
            panel.powerOfTwoBox.checked = data.powerOfTwo
            for (var i = 7; i > 3; --i)
                contents.endSpinBox.decrease()
            compare(contents.endFrame, 3)

            var fits = data.sheet[0] <= 65535 && data.sheet[1] <= 65535
            var reason = contents.problemLabel
            compare(button.enabled, fits, contents.exportProblem)
            compare(reason.visible, !fits)
            // The final size the panel shows is the one checked.
            compare([panel.canvasSizeWidth, panel.canvasSizeHeight], data.sheet)
            if (!fits) {
                verify(reason.text.indexOf(String(data.sheet[1])) >= 0, reason.text)
                var r = sceneRect(reason)
                inside(r, "the reason")
                var b = sceneRect(button)
                verify(b.y - (r.y + r.height) < 80, "the reason is next to the button")
                mouseClick(button)
                compare(dialog.visible, true)
                dialog.close()
                tryCompare(dialog, "visible", false)
                compare(sheetSpy.count, 0)
            } else {
                mouseClick(button)
                tryCompare(dialog, "visible", false)
                compare(sheetSpy.count, 1)
                var request = sheetSpy.signalArguments[0][0]
                compare(request["canvasSize"], canvas)
                compare(request[sheetPaddingKey], Qt.size(data.sheet[0] - canvas.width,
                                                          data.sheet[1] - canvas.height))
                compare(request[endFrameKey], 3)
            }
        } finally {
            if (dialog.visible) {
                dialog.close()
                tryCompare(dialog, "visible", false)
            }
            dialog.contents.reset()
            model.overideLargestFrameSize = false
            model.setColumns(8)
            tryCompare(model, "canvasSize", Qt.size(128, 12))
            win.documentView.resetScroll(1)
        }
    }

    function test_dialogsFit_data() {
        var rows = []
        var dialogs = [
            { name: "exportAsFileDialog", close: "Cancel" },
            { name: "exportAsSheetDialog", close: "Cancel" },
            { name: "exportAsSheetDialog", close: "Cancel", padding: true },
            { name: "exportAsMovieDialog", close: "Cancel" },
            { name: "settingsDialog" },
            { name: "aboutDialog", close: "Close" },
            { name: "progressDialog" },
            { name: "sliceDialog", close: "Cancel" },
            { name: "clearConfirmDialog" }
        ]
        for (var t = 0; t < 3; ++t) {
            for (var i = 0; i < dialogs.length; ++i) {
                var row = Object.assign({}, dialogs[i])
                row.dark = t === 1
                // The smallest window the program allows.
                row.small = t === 2
                row.tag = (row.small ? "smallest window: " : row.dark ? "dark: " : "light: ")
                        + row.name + (row.padding ? " with padding" : "")
                rows.push(row)
            }
        }
        return rows
    }

    function test_dialogsFit(data) {
        win.settings.isDarkMode = data.dark
        var size = data.small ? Qt.size(win.minimumWidth, win.minimumHeight) : Qt.size(1024, 768)
        if (win.width !== size.width || win.height !== size.height) {
            win.width = size.width
            win.height = size.height
            tryCompare(win.contentItem, "height", size.height - win.contentItem.y, 5000)
        }
        var dialog = findChild(win, data.name)
        verify(dialog, data.name)
        if (data.name === "sliceDialog") {
            win.documentView.setSelection([win.documentView.idAt(0)])
            win.documentView.sliceAction.trigger()
        } else {
            dialog.open()
        }
        tryCompare(dialog, "opened", true)
        if (data.padding) {
            var contents = dialog.contentItem.children[0]
            mouseClick(contents.paddingButton)
            verify(contents.paddingPanel.visible)
        }
        // Whatever the dialog's size changes, it settles inside the window.
        wait(50)
        waitForRendering(win.contentItem)
        inside(sceneRect(dialog.background || dialog.contentItem), data.name)
        var buttons = footerButtons(dialog)
        verify(buttons.length > 0, "the dialog has buttons")
        for (var i = 0; i < buttons.length; ++i) {
            var r = sceneRect(buttons[i])
            inside(r, buttons[i].text)
            // Nothing lies over the button.
            var centre = buttons[i].mapToItem(win.contentItem, buttons[i].width / 2, buttons[i].height / 2)
            var hit = win.contentItem.parent.childAt(centre.x, centre.y + win.contentItem.mapToItem(null, 0, 0).y)
            verify(hit !== null)
        }
        if (data.close) {
            var closer = null
            for (i = 0; i < buttons.length; ++i) {
                if (buttons[i].text.toLowerCase() === data.close.toLowerCase())
                    closer = buttons[i]
            }
            verify(closer, data.close)
            var at = closer.mapToItem(win.contentItem, closer.width / 2, closer.height / 2)
            mouseClick(win.contentItem, at.x, at.y)
            tryCompare(dialog, "visible", false)
        } else {
            dialog.close()
            tryCompare(dialog, "visible", false)
        }
        if (data.padding)
            findChild(win, "exportAsSheetDialog").contentItem.children[0].reset()
        if (data.small) {
            win.width = 1024
            win.height = 768
            tryCompare(win, "height", 768)
        }
    }
}
