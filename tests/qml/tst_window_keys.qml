import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Qt.labs.platform 1.1 as Platform
import "WindowFixture.js" as Fixture

// One key, one action: every key sequence of the window is registered once,
// each key triggers exactly one action, and none reaches the window while a
// modal dialog is open.
TestCase {
    id: testCase
    name: "WindowKeys"
    when: windowShown

    property var win: null
    property var triggers: []
    property var watched: []
    property string watchedPicture: ""

    Rectangle {
        id: picture
        width: 8
        height: 6
        color: "blue"
    }

    function initTestCase() {
        win = Fixture.createWindow(testCase)
        win.requestActivate()
        tryVerify(function () { return win.active }, 5000, "main window active")
        waitForRendering(win.contentItem)

        var folder = String(Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation))
        var path = folder + "/keys.png"
        var saved = false
        picture.grabToImage(function (result) {
            saved = result.saveToFile(path.replace(/^file:\/\//, ""))
        })
        tryVerify(function () { return saved }, 5000, "fixture picture")
        watchedPicture = path
        win.documentView.viewModel.addImages([path, path], -1)
        tryCompare(win.documentView.viewModel, "count", 2)

        // Every action and key of the window, each reporting its own name.
        var grid = win.documentView
        var list = [
            ["resetNewAction", findChild(win, "resetNewAction")],
            ["importAction", findChild(win, "importAction")],
            ["exportAsFiles", findChild(win, "exportAsFiles")],
            ["exportAsSheetAction", findChild(win, "exportAsSheetAction")],
            ["exportAsMovieAction", findChild(win, "exportAsMovieAction")],
            ["settingsAction", findChild(win, "settingsAction")],
            ["exitAction", findChild(win, "exitAction")],
            ["showHideProSideBarAction", findChild(win, "showHideProSideBarAction")],
            ["popOutPreviewWindowAction", findChild(win, "popOutPreviewWindowAction")],
            ["bringAppWindowFrontAction", findChild(win, "bringAppWindowFrontAction")],
            ["aboutAction", findChild(win, "aboutAction")],
            ["checkForUpdates", findChild(win, "checkForUpdates")],
            ["onlineHelpAction", findChild(win, "onlineHelpAction")],
            ["undoAction", grid.undoAction],
            ["redoAction", grid.redoAction],
            ["cutAction", grid.cutAction],
            ["copyAction", grid.copyAction],
            ["pasteAction", grid.pasteAction],
            ["selectAllAction", grid.selectAllAction],
            ["sliceAction", grid.sliceAction],
            ["trimFramesKeepCenteredAction", grid.trimFramesKeepCenteredAction],
            ["zoomInAction", grid.zoomInAction],
            ["zoomOutAction", grid.zoomOutAction],
            ["deleteSelectedItemsAction", grid.deleteSelectedItemsAction],
            ["zoomToFitAction", win.documentView.parent ? findChild(win, "rootView").zoomToFitAction : null],
        ]
        var keyObjects = [["deleteKeyShortcut", findChild(win, "deleteKeyShortcut")],
                          ["zoomInEqualShortcut", findChild(win, "zoomInEqualShortcut")]]
        var all = []
        for (var i = 0; i < list.length; ++i) {
            verify(list[i][1], list[i][0])
            all.push({ name: list[i][0], object: list[i][1], keys: [list[i][1].shortcut] })
            list[i][1].triggered.connect(recorder(list[i][0]))
        }
        for (i = 0; i < keyObjects.length; ++i) {
            verify(keyObjects[i][1], keyObjects[i][0])
            all.push({ name: keyObjects[i][0], object: keyObjects[i][1], keys: [keyObjects[i][1].sequence] })
            keyObjects[i][1].activated.connect(recorder(keyObjects[i][0]))
        }
        watched = all
    }

    function recorder(name) {
        return function () {
            var list = testCase.triggers
            list.push(name)
            testCase.triggers = list
        }
    }

    function cleanupTestCase() {
        win.destroy()
    }

    function init() {
        TW.reset()
        triggers = []
    }

    function cleanup() {
        var dialogs = ["clearConfirmDialog", "exportAsFileDialog", "exportAsSheetDialog",
                       "exportAsMovieDialog", "settingsDialog", "aboutDialog"]
        for (var i = 0; i < dialogs.length; ++i) {
            var d = findChild(win, dialogs[i])
            if (d && d.visible)
                d.close()
        }
        tryVerify(function () { return !win.exportOrSliceShown })
        var question = findChild(win, "clearConfirmDialog")
        tryCompare(question, "visible", false)
        var preview = findChild(win, "previewWindow")
        if (preview && preview.visible)
            preview.hide()
        // Back to the main window, also after a test that left it while
        // the preview window was in front.
        win.requestActivate()
        tryVerify(function () { return win.active })
    }

    // No sequence is registered twice in the window.
    function test_eachSequenceOnce() {
        var seen = {}
        for (var i = 0; i < watched.length; ++i) {
            for (var k = 0; k < watched[i].keys.length; ++k) {
                var text = TW.shortcutText(watched[i].keys[k])
                if (text === "")
                    continue
                verify(seen[text] === undefined,
                       text + " is taken by " + seen[text] + " and " + watched[i].name)
                seen[text] = watched[i].name
            }
        }
        // The PC keyboard's second keys are there.
        compare(seen["Del"], "deleteKeyShortcut")
        compare(seen["Backspace"], "deleteSelectedItemsAction")
        compare(seen["Ctrl+="], "zoomInEqualShortcut")
        compare(seen[TW.shortcutText(StandardKey.ZoomIn)], "zoomInAction")
    }

    // Every Action and Shortcut object under `root` (items, their
    // resources, popups and menus), each once. Another top-level window
    // found on the way (the preview window) has keys of its own: it is not
    // walked, but listed in `windows` when that is given.
    function keyOwners(root, windows) {
        var found = []
        var seen = []
        var queue = [root]
        var lists = ["data", "resources", "children", "contentData", "contentChildren"]
        // "item": what a loader made (the dialogs and the preview window).
        var singles = ["contentItem", "menuBar", "header", "footer", "mainMenuBar", "item"]
        while (queue.length > 0) {
            var obj = queue.shift()
            if (!obj || typeof obj !== "object" || seen.indexOf(obj) >= 0)
                continue
            seen.push(obj)
            var isWindow = ("transientParent" in obj) && ("contentItem" in obj)
            if (isWindow && obj !== root) {
                if (windows)
                    windows.push(obj)
                continue
            }
            // Properties are there even when unset (an Action without a key).
            var isAction = ("shortcut" in obj) && ("triggered" in obj) && ("checkable" in obj)
            var isShortcut = ("sequence" in obj) && ("activated" in obj)
            if (isAction || isShortcut)
                found.push({ object: obj, keys: isAction ? obj.shortcut : obj.sequence })
            for (var i = 0; i < lists.length; ++i) {
                var list = obj[lists[i]]
                if (list && typeof list === "object" && list.length !== undefined) {
                    for (var k = 0; k < list.length; ++k)
                        queue.push(list[k])
                }
            }
            for (i = 0; i < singles.length; ++i) {
                var single = obj[singles[i]]
                if (single && typeof single === "object")
                    queue.push(single)
            }
        }
        return found
    }

    // The whole window with the real grid loaded: every Action and Shortcut
    // found in it, not only the known ones, has a sequence no other one
    // has, and the grid leaves the PC keyboard's second keys (Delete,
    // Ctrl+=) to the window.
    function test_eachSequenceOnceInWholeWindow() {
        var windows = []
        var owners = keyOwners(win, windows)
        var known = 0
        var missing = []
        for (var w = 0; w < watched.length; ++w) {
            for (var o = 0; o < owners.length; ++o) {
                if (owners[o].object === watched[w].object) {
                    ++known
                    break
                }
            }
            if (o === owners.length)
                missing.push(watched[w].name)
        }
        compare(known, watched.length, "the walk misses " + missing.join(", "))
        var seen = {}
        for (var i = 0; i < owners.length; ++i) {
            var text = TW.shortcutText(owners[i].keys)
            if (text === "")
                continue
            verify(seen[text] === undefined, text + " is registered twice")
            seen[text] = owners[i].object
        }
        // Each other window has its keys once as well.
        verify(windows.length >= 1, "the preview window is found")
        for (var n = 0; n < windows.length; ++n) {
            var own = keyOwners(windows[n])
            var inWindow = {}
            for (i = 0; i < own.length; ++i) {
                text = TW.shortcutText(own[i].keys)
                if (text === "")
                    continue
                verify(inWindow[text] === undefined, text + " is registered twice in " + windows[n].title)
                inWindow[text] = own[i].object
            }
        }
        var gridKeys = keyOwners(win.documentView)
        verify(gridKeys.length >= 10, "the grid's own actions are found")
        for (i = 0; i < gridKeys.length; ++i) {
            text = TW.shortcutText(gridKeys[i].keys)
            verify(text !== "Del" && text !== "Ctrl+=", "the grid registers " + text)
        }
    }

    function addDocumentFrames(n) {
        var grid = win.documentView
        var before = grid.viewModel.count
        var urls = []
        for (var i = 0; i < n; ++i)
            urls.push(watchedPicture)
        grid.viewModel.addImages(urls, -1)
        tryCompare(grid.viewModel, "count", before + n)
    }

    function test_deleteKeys_data() {
        return [
            { tag: "Delete, one frame", key: Qt.Key_Delete, selected: 1,
              expected: ["deleteSelectedItemsAction", "deleteKeyShortcut"] },
            { tag: "Backspace, one frame", key: Qt.Key_Backspace, selected: 1,
              expected: ["deleteSelectedItemsAction"] },
            { tag: "Delete, two frames", key: Qt.Key_Delete, selected: 2,
              expected: ["deleteSelectedItemsAction", "deleteKeyShortcut"] },
            { tag: "Backspace, two frames", key: Qt.Key_Backspace, selected: 2,
              expected: ["deleteSelectedItemsAction"] },
        ]
    }

    // Delete and Backspace with frames selected delete them, through one
    // action run, whether the grid or the main view has the focus.
    function test_deleteKeys(data) {
        var grid = win.documentView
        var stack = grid.undoMangerStack
        addDocumentFrames(3)
        for (var round = 0; round < 2; ++round) {
            var count = grid.viewModel.count
            var ids = []
            for (var i = 0; i < data.selected; ++i)
                ids.push(grid.idAt(i))
            grid.setSelection(ids)
            if (round === 0)
                grid.forceActiveFocus()
            else
                findChild(win, "rootView").forceActiveFocus()
            triggers = []
            keyClick(data.key)
            compare(triggers, data.expected, "round " + round)
            compare(grid.viewModel.count, count - data.selected, "round " + round)
            compare(grid.selectedItemCount, 0)
            compare(stack.undoText, "Remove")
            // Nothing selected now: the key does nothing more.
            triggers = []
            keyClick(data.key)
            compare(triggers, [])
            compare(grid.viewModel.count, count - data.selected)
            for (i = 0; i < data.selected; ++i)
                grid.undoAction.trigger()
            compare(grid.viewModel.count, count)
        }
    }

    function test_keysInTextField_data() {
        return [
            { tag: "Backspace", key: Qt.Key_Backspace, text: "abc", cursor: 3, after: "ab" },
            { tag: "Backspace at the start", key: Qt.Key_Backspace, text: "abc", cursor: 0, after: "abc" },
            { tag: "Backspace in an empty field", key: Qt.Key_Backspace, text: "", cursor: 0, after: "" },
            { tag: "Delete", key: Qt.Key_Delete, text: "abc", cursor: 0, after: "bc" },
            { tag: "Delete at the end", key: Qt.Key_Delete, text: "abc", cursor: 3, after: "abc" },
        ]
    }

    // Keys typed into a text field of the window's sidebar edit the text
    // and never the document, even with frames selected.
    function test_keysInTextField(data) {
        var grid = win.documentView
        addDocumentFrames(2)
        var count = grid.viewModel.count
        var field = Qt.createQmlObject("import QtQuick.Controls 2.15; TextField { width: 200 }",
                                       findChild(win, "sidebar"), "sidebarField")
        grid.setSelection([grid.idAt(0)])
        field.text = data.text
        field.forceActiveFocus()
        field.cursorPosition = data.cursor
        verify(field.activeFocus)
        triggers = []
        keyClick(data.key)
        compare(field.text, data.after)
        compare(triggers, [])
        compare(grid.viewModel.count, count)
        compare(grid.selectedItemCount, 1)
        // Back on the grid the same key deletes the selected frame.
        grid.forceActiveFocus()
        keyClick(data.key)
        compare(grid.viewModel.count, count - 1)
        field.destroy()
    }

    // Keys whose actions stay inside the window (no file dialog, no quit).
    function test_oneKeyOneAction_data() {
        return [
            { tag: "Ctrl+Shift+E", key: Qt.Key_E, modifiers: Qt.ControlModifier | Qt.ShiftModifier, action: "exportAsSheetAction" },
            { tag: "Ctrl+E", key: Qt.Key_E, modifiers: Qt.ControlModifier, action: "exportAsFiles" },
            { tag: "Ctrl+Shift+C", key: Qt.Key_C, modifiers: Qt.ControlModifier | Qt.ShiftModifier, action: "resetNewAction" },
            { tag: "Ctrl+A", key: Qt.Key_A, modifiers: Qt.ControlModifier, action: "selectAllAction" },
            { tag: "Ctrl++", key: Qt.Key_Plus, modifiers: Qt.ControlModifier, action: "zoomInAction" },
            // The second key is an alias: its shortcut triggers the one action.
            { tag: "Ctrl+=", key: Qt.Key_Equal, modifiers: Qt.ControlModifier, action: "zoomInAction",
              alias: "zoomInEqualShortcut" },
            { tag: "Ctrl+-", key: Qt.Key_Minus, modifiers: Qt.ControlModifier, action: "zoomOutAction" },
            { tag: "Ctrl+0", key: Qt.Key_0, modifiers: Qt.ControlModifier, action: "zoomToFitAction" },
            { tag: "Ctrl+F", key: Qt.Key_F, modifiers: Qt.ControlModifier, action: "bringAppWindowFrontAction" },
            // Plain keys of the grid itself, while it has the focus.
            { tag: "+", key: Qt.Key_Plus, modifiers: Qt.NoModifier, action: "zoomInAction", onGrid: true },
            { tag: "=", key: Qt.Key_Equal, modifiers: Qt.NoModifier, action: "zoomInAction", onGrid: true },
            { tag: "-", key: Qt.Key_Minus, modifiers: Qt.NoModifier, action: "zoomOutAction", onGrid: true },
        ]
    }

    function test_oneKeyOneAction(data) {
        // Twice: an ambiguous key would alternate between its owners.
        for (var round = 0; round < 2; ++round) {
            if (data.onGrid) {
                win.documentView.resetScroll(1)
                win.documentView.forceActiveFocus()
            }
            triggers = []
            keyClick(data.key, data.modifiers)
            compare(triggers, data.alias ? [data.action, data.alias] : [data.action],
                    data.tag + " round " + round)
            if (data.onGrid)
                compare(win.documentView.scaleFactor, data.action === "zoomInAction" ? 1.1 : 0.9)
            cleanup()
            win.requestActivate()
            tryVerify(function () { return win.active })
        }
    }

    // Space plays and pauses the sidebar preview, with the focus on the
    // grid or on the main view around it.
    function test_spacePlaysPreview_data() {
        return [ { tag: "grid", focus: "grid" }, { tag: "main view", focus: "rootView" } ]
    }

    function test_spacePlaysPreview(data) {
        var controls = findChild(win, "sidebarPreview").playbackControls
        if (controls.isPlaying)
            controls.play()
        if (data.focus === "grid")
            win.documentView.forceActiveFocus()
        else
            findChild(win, "rootView").forceActiveFocus()
        keyClick(Qt.Key_Space)
        verify(controls.isPlaying, "Space plays")
        keyClick(Qt.Key_Space)
        verify(!controls.isPlaying, "Space again pauses")
        compare(triggers, [])
    }

    // The preview action's key and the sidebar's pop-out icon open the
    // preview window; in the preview window the same key leaves it open and
    // in front, and Ctrl+W or its title bar closes it.
    function test_previewKeyInBothWindows_data() {
        return [
            { tag: "key, closed by Ctrl+W", open: "key", close: "key" },
            { tag: "pop-out icon, closed from the title bar", open: "icon", close: "titleBar" }
        ]
    }

    function test_previewKeyInBothWindows(data) {
        var rootView = findChild(win, "rootView")
        var preview = findChild(win, "previewWindow")
        verify(preview)
        triggers = []
        if (data.open === "key") {
            keyClick(Qt.Key_P, Qt.ControlModifier | Qt.ShiftModifier)
        } else {
            var icon = findChild(rootView.sidebarPreview, "popoutIcon")
            verify(icon && icon.visible, "the pop-out icon is shown")
            mouseClick(icon)
        }
        tryCompare(preview, "visible", true)
        compare(triggers, ["popOutPreviewWindowAction"])
        preview.requestActivate()
        tryVerify(function () { return preview.active && rootView.previewWindowActive }, 5000,
                  "preview window active")

        triggers = []
        keyClick(Qt.Key_P, Qt.ControlModifier | Qt.ShiftModifier)
        wait(50)
        verify(preview.visible, "the preview key does not close the preview window")
        verify(preview.active && rootView.previewWindowActive, "the preview window stays in front")

        if (data.close === "key")
            keyClick(Qt.Key_W, Qt.ControlModifier)
        else
            preview.close()
        tryCompare(preview, "visible", false)
        compare(triggers, [], "closing triggers none of the main window's actions")
        verify(win.visible, "the main window stays open")
        win.requestActivate()
        tryVerify(function () { return win.active })
    }

    function test_noKeysUnderModalDialog() {
        var question = findChild(win, "clearConfirmDialog")
        question.open()
        tryCompare(question, "opened", true)
        triggers = []
        var keys = [[Qt.Key_E, Qt.ControlModifier], [Qt.Key_E, Qt.ControlModifier | Qt.ShiftModifier],
                    [Qt.Key_A, Qt.ControlModifier], [Qt.Key_Plus, Qt.ControlModifier],
                    [Qt.Key_Equal, Qt.ControlModifier], [Qt.Key_0, Qt.ControlModifier],
                    [Qt.Key_Delete, Qt.NoModifier], [Qt.Key_Backspace, Qt.NoModifier],
                    [Qt.Key_C, Qt.ControlModifier | Qt.ShiftModifier]]
        for (var i = 0; i < keys.length; ++i)
            keyClick(keys[i][0], keys[i][1])
        compare(triggers, [])
        compare(question.visible, true)
    }
}
