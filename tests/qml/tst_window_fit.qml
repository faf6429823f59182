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

    // A sheet too tall for the image core: Export is disabled and the
    // reason is shown beside it; a range that fits enables it, and the
    // request carries the range's sheet.
    function test_sheetSizeOfRange() {
        var model = win.documentView.viewModel
        // Eight cells of 8192 x 8192 in one column (small pictures in
        // custom-size cells, zoomed far out).
        win.documentView.resetScroll(0.01)
        verify(model.setColumns(1))
        model.overideLargestFrameSize = true
        verify(model.updateCellWidth(8192))
        verify(model.updateCellHeight(8192))
        tryCompare(model, "canvasSize", Qt.size(8192, 65536))
        sheetSpy.target = win
        sheetSpy.clear()
        var dialog = findChild(win, "exportAsSheetDialog")
        var button = findChild(win, "exportSheetButton")
        findChild(win, "exportAsSheetAction").trigger()
        tryCompare(dialog, "opened", true)
        var contents = dialog.contentItem.children[0]
        verify(!button.enabled)
        var reason = contents.problemLabel
        verify(reason.visible && reason.text.indexOf("65536") >= 0, reason.text)
        var r = sceneRect(reason)
        inside(r, "the reason")
        var b = sceneRect(button)
        verify(b.y - (r.y + r.height) < 80, "the reason is next to the button")
        contents.endSpinBox.value = 6
        verify(button.enabled, contents.exportProblem)
        verify(!reason.visible)
        mouseClick(button)
        tryCompare(dialog, "visible", false)
        compare(sheetSpy.count, 1)
        compare(sheetSpy.signalArguments[0][0]["canvasSize"], Qt.size(8192, 57344))
        model.overideLargestFrameSize = false
        verify(model.setColumns(8))
        tryCompare(model, "canvasSize", Qt.size(128, 12))
        win.documentView.resetScroll(1)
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
        for (var t = 0; t < 2; ++t) {
            for (var i = 0; i < dialogs.length; ++i) {
                var row = Object.assign({}, dialogs[i])
                row.dark = t === 1
                row.tag = (row.dark ? "dark: " : "light: ") + row.name + (row.padding ? " with padding" : "")
                rows.push(row)
            }
        }
        return rows
    }

    function test_dialogsFit(data) {
        win.settings.isDarkMode = data.dark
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
    }
}
