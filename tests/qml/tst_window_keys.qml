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
        ]
    }

    function test_oneKeyOneAction(data) {
        // Twice: an ambiguous key would alternate between its owners.
        for (var round = 0; round < 2; ++round) {
            triggers = []
            keyClick(data.key, data.modifiers)
            compare(triggers, data.alias ? [data.action, data.alias] : [data.action],
                    data.tag + " round " + round)
            cleanup()
            win.requestActivate()
            tryVerify(function () { return win.active })
        }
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
