import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Qt.labs.platform 1.1 as Platform
import "WindowFixture.js" as Fixture

// The panels inside the real main window: the export dialogs' Export
// buttons, the sidebar rows and the preview window's handover.
TestCase {
    id: testCase
    name: "PanelsInWindow"
    when: windowShown

    property var win: null
    property string frameUrl: ""

    Rectangle {
        id: picture
        width: 12
        height: 8
        color: "#208040"
    }

    SignalSpy { id: fileSpy; signalName: "exportAsFile" }
    SignalSpy { id: sheetSpy; signalName: "exportAsSheet" }
    SignalSpy { id: previewOpenSpy; signalName: "previewWindowOpen" }

    function initTestCase() {
        win = Fixture.createWindow(testCase)
        TW.setSettings(win.settings)
        fileSpy.target = win
        sheetSpy.target = win
        previewOpenSpy.target = findChild(win, "rootView")
        waitForRendering(win.contentItem)
        var folder = String(Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation))
        var path = folder.replace(/^file:\/\//, "") + "/panel frame.png"
        var saved = false
        picture.grabToImage(function (result) { saved = result.saveToFile(path) })
        tryVerify(function () { return saved }, 5000)
        frameUrl = TW.nativePathToUrl(path).toString()
    }

    function cleanupTestCase() {
        win.destroy()
    }

    function addFrames(n) {
        var urls = []
        for (var i = 0; i < n; ++i)
            urls.push(frameUrl)
        win.documentView.undoMangerStack.beginGroup("Test Frames")
        win.documentView.viewModel.addImages(urls, -1)
        win.documentView.undoMangerStack.endGroup()
        tryCompare(win.documentView.viewModel, "canvasSize", Qt.size(12, 8 * n))
    }

    function init() {
        fileSpy.clear()
        sheetSpy.clear()
        win.documentView.resetToDefaults()
    }

    function cleanup() {
        var names = ["exportAsFileDialog", "exportAsSheetDialog"]
        for (var i = 0; i < names.length; ++i) {
            var dialog = findChild(win, names[i])
            if (dialog.visible)
                dialog.close()
            tryCompare(dialog, "visible", false)
        }
        var preview = findChild(win, "previewWindow")
        if (preview && preview.visible)
            preview.hide()
    }

    function test_framesExportButton() {
        addFrames(2)
        var dialog = findChild(win, "exportAsFileDialog")
        var button = findChild(win, "exportFramesButton")
        findChild(win, "exportAsFiles").trigger()
        tryCompare(dialog, "opened", true)
        verify(!button.enabled, "no folder yet")
        var contents = dialog.contentItem.children[0]
        contents.folderChosen(Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation))
        verify(button.enabled)
        compare(contents.endFrame, 1)
        mouseClick(button)
        tryCompare(dialog, "visible", false)
        compare(fileSpy.count, 1)
        var request = fileSpy.signalArguments[0][0]
        compare(request["Model"].length, 2)
        compare(request[saveFolderPathKey],
                Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation).toString())
    }

    // A folder that disappears while the dialog is open: Export keeps the
    // dialog open with the folder's error, and sends nothing.
    function test_framesFolderGoneWhileOpen() {
        addFrames(2)
        var dialog = findChild(win, "exportAsFileDialog")
        var button = findChild(win, "exportFramesButton")
        findChild(win, "exportAsFiles").trigger()
        tryCompare(dialog, "opened", true)
        var contents = dialog.contentItem.children[0]
        var temp = Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation)
        contents.folderChosen(temp)
        verify(button.enabled)
        // As if the folder were removed now: the taken folder is missing.
        contents.folderUrl = temp.toString() + "/gone-while-open"
        verify(button.enabled, "nothing has looked at the folder yet")
        mouseClick(button)
        wait(300)
        verify(dialog.opened && dialog.visible, "the dialog stays open")
        compare(fileSpy.count, 0)
        verify(contents.folderError)
        compare(contents.folderLabel.text, "Can not export to this folder. Verify Permissions")
        verify(!button.enabled)
    }

    function test_sheetExportButton() {
        addFrames(3)
        var dialog = findChild(win, "exportAsSheetDialog")
        var button = findChild(win, "exportSheetButton")
        findChild(win, "exportAsSheetAction").trigger()
        tryCompare(dialog, "opened", true)
        var contents = dialog.contentItem.children[0]
        compare(contents.canvasSize, Qt.size(12, 24))
        compare(contents.endFrame, 2)
        verify(button.enabled)
        contents.paddingPanel.extraWidthBox.value = 12000
        contents.paddingPanel.powerOfTwoBox.checked = true
        compare(contents.paddingPanel.canvasSizeWidth, 16384)
        verify(button.enabled)
        contents.canvasSize = Qt.size(60000, 24)
        verify(!button.enabled, "a side above 65535")
        contents.reset()
        contents.canvasSize = Qt.size(12, 24)
        verify(button.enabled)
        mouseClick(button)
        tryCompare(dialog, "visible", false)
        compare(sheetSpy.count, 1)
        compare(sheetSpy.signalArguments[0][0][sheetPaddingKey], Qt.size(0, 0))
    }

    function test_sidebarFollowsDocument() {
        win.requestActivate()
        tryCompare(win, "active", true)
        var rows = findChild(win, "propertiesView")
        verify(rows)
        addFrames(3)
        var columns = rows.propertyList.itemAtIndex(0).rightField.first.spinBox
        compare(columns.to, 3)
        verify(columns.enabled)
        // A step of the user's (keys go to the test's own window).
        columns.forceActiveFocus()
        columns.increase()
        columns.valueModified()
        compare(win.documentView.viewModel.columns, 2)
        compare(win.activeFocusItem, win.documentView, "the grid has the focus again")
    }

    // The Window menu's check marks: the preview entry only while the
    // preview window is shown and active, the main-window entry otherwise,
    // after each way of showing and hiding the sidebar and the preview.
    function test_windowMenuChecks_data() {
        return [
            { tag: "start", steps: [], preview: false },
            { tag: "preview shown", steps: ["showPreview"], preview: true },
            { tag: "preview shown, main window in front", steps: ["showPreview", "mainFront"], preview: false },
            { tag: "preview shown again", steps: ["showPreview", "mainFront", "showPreview"], preview: true },
            { tag: "preview hidden", steps: ["showPreview", "hidePreview"], preview: false },
            { tag: "preview action while the preview is active", steps: ["showPreview", "showAgain"], preview: true },
            { tag: "preview action while active, main window in front",
              steps: ["showPreview", "showAgain", "mainFront"], preview: false },
            { tag: "preview closed with Ctrl+W", steps: ["showPreview", "closeKey"], preview: false },
            { tag: "preview closed from its title bar", steps: ["showPreview", "closeWindow"], preview: false },
            { tag: "preview closed from its title bar, shown again, main window in front",
              steps: ["showPreview", "closeWindow", "showPreview", "mainFront"], preview: false },
            { tag: "preview closed with Ctrl+W and shown again",
              steps: ["showPreview", "closeKey", "showPreview"], preview: true },
            { tag: "sidebar hidden", steps: ["toggleSidebar"], preview: false },
            { tag: "sidebar hidden, preview shown", steps: ["toggleSidebar", "showPreview"], preview: true },
            { tag: "preview shown, sidebar toggled, main in front",
              steps: ["showPreview", "toggleSidebar", "toggleSidebar", "mainFront"], preview: false },
            { tag: "sidebar hidden, preview shown and hidden",
              steps: ["toggleSidebar", "showPreview", "hidePreview"], preview: false }
        ]
    }

    function test_windowMenuChecks(data) {
        var rootView = findChild(win, "rootView")
        var previewWindow = findChild(win, "previewWindow")
        var previewAction = findChild(win, "popOutPreviewWindowAction")
        var mainAction = findChild(win, "bringAppWindowFrontAction")
        var sidebarWasVisible = rootView.sidebarVisible
        win.requestActivate()
        tryCompare(win, "active", true)
        for (var i = 0; i < data.steps.length; ++i) {
            var step = data.steps[i]
            if (step === "showPreview") {
                previewAction.trigger()
                tryCompare(previewWindow, "visible", true)
                tryCompare(rootView, "previewWindowActive", true)
            } else if (step === "showAgain") {
                // Shown and in front already: the action keeps it so.
                previewOpenSpy.clear()
                previewAction.trigger()
                compare(previewOpenSpy.count, 1, "previewWindowOpen")
                wait(50)
                verify(previewWindow.visible, "still shown")
                verify(previewWindow.active && rootView.previewWindowActive, "still in front")
            } else if (step === "hidePreview" || step === "closeKey" || step === "closeWindow") {
                if (step === "hidePreview")
                    previewWindow.hide()
                else if (step === "closeKey")
                    keyClick(Qt.Key_W, Qt.ControlModifier)
                else
                    previewWindow.close()
                tryCompare(previewWindow, "visible", false)
                // The hidden window gives up its focus item a moment later.
                tryCompare(rootView, "previewWindowActive", false)
            } else if (step === "mainFront") {
                mainAction.trigger()
                tryCompare(win, "active", true)
                tryCompare(rootView, "previewWindowActive", false)
                verify(previewWindow.visible)
            } else if (step === "toggleSidebar") {
                var before = rootView.sidebarVisible
                findChild(win, "showHideProSideBarAction").trigger()
                compare(rootView.sidebarVisible, !before)
            }
        }
        compare(previewAction.checked, data.preview, "preview entry")
        compare(mainAction.checked, !data.preview, "main-window entry")
        compare(findChild(win, "previewMenuItem").checked, data.preview)
        compare(findChild(win, "mainWindowMenuItem").checked, !data.preview)
        if (rootView.sidebarVisible !== sidebarWasVisible)
            rootView.toggleSidebar()
        if (previewWindow.visible)
            previewWindow.hide()
        tryCompare(rootView, "previewWindowActive", false)
        win.requestActivate()
        tryCompare(win, "active", true)
    }

    function test_previewWindowHandover() {
        addFrames(4)
        var sidebarCopy = findChild(win, "sidebarPreview")
        var previewWindow = findChild(win, "previewWindow")
        verify(sidebarCopy && previewWindow)
        win.documentView.frameClick(2)
        compare(sidebarCopy.previewTile.currentFrame, 2)
        sidebarCopy.playbackControls.play()
        tryVerify(function () { return sidebarCopy.previewTile.currentFrame !== 2 }, 3000)
        findChild(win, "rootView").popOutPreviewWindow()
        tryCompare(previewWindow, "visible", true)
        verify(!sidebarCopy.visible)
        var windowCopy = previewWindow.previewView
        verify(windowCopy.playbackControls.isPlaying, "the window's copy plays on")
        compare(findChild(win, "rootView").previewFPS, windowCopy.playbackControls.fps)
        windowCopy.playbackControls.play()
        sidebarCopy.playbackControls.play()
        var shown = windowCopy.previewTile.currentFrame
        previewWindow.hide()
        tryCompare(sidebarCopy, "visible", true)
        compare(sidebarCopy.previewTile.currentFrame, shown, "the sidebar continues from the frame on screen")
        compare(win.documentView.currentPreviewIndex, shown)
    }
}
