import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtTest 1.15
import Qt.labs.settings 1.1
import "WindowFixture.js" as Fixture

// Settings and preferences through the real window: first start, Apply and
// a restart, flush, Restore Defaults, Cancel, the colour pickers and the
// checks on values read from the store.
TestCase {
    id: testCase
    name: "WindowSettings"
    when: windowShown

    property var win: null

    // A second view of the same store, as another process would read it.
    Settings {
        id: store
        category: "BaseApplication"
    }

    function storedValue(key) {
        store.sync()
        return store.value(key, undefined)
    }

    function restart() {
        if (win) {
            win.settings.flush()
            win.destroy()
            win = null
            wait(0)
        }
        win = Fixture.createWindow(testCase)
        waitForRendering(win.contentItem)
    }

    function cleanupTestCase() {
        if (win)
            win.destroy()
    }

    function cleanup() {
        if (!win)
            return
        var dialog = findChild(win, "settingsDialog")
        if (dialog.visible)
            dialog.close()
        tryCompare(dialog, "visible", false)
        var question = findChild(win, "restoreDefaultsQuestion")
        if (question && question.visible)
            question.close()
    }

    function page(dialog, name) {
        var pages = dialog.preferencesView.loadedPages()
        for (var i = 0; i < pages.length; ++i) {
            if (pages[i].objectName === name)
                return pages[i]
        }
        return null
    }

    function openPreferences() {
        var dialog = findChild(win, "settingsDialog")
        dialog.open()
        tryCompare(dialog, "opened", true)
        return dialog
    }

    // Runs first (test functions run in name order).
    function test_a_firstStart() {
        restart()
        var s = win.settings
        compare(s.objectName, "mainSettings")
        verify(Qt.colorEqual(s.primaryTileColor, "gainsboro"), String(s.primaryTileColor))
        verify(Qt.colorEqual(s.secondaryTileColor, "white"), String(s.secondaryTileColor))
        verify(Qt.colorEqual(s.highlightColor, "blue"), String(s.highlightColor))
        compare(s.theme, "Material Dark")
        compare(s.currentTheme, "Material Dark")
        compare(s.highContrast, false)
        compare(s.isDarkMode, false)
        compare(s.previewFps, 32)
        compare(s.lastFilePath, "")
        compare(s.lastImportFilePath, "")
        compare(win.isdarkMode, false)
        verify(Qt.colorEqual(win.sBackgroundColor, "white"), String(win.sBackgroundColor))
    }

    function test_b_applyAndRestart() {
        restart()
        var dialog = openPreferences()
        var theme = page(dialog, "themePreference")
        verify(theme)
        theme.cardList.currentIndex = theme.darkCard
        findChild(theme, "highContrastBox").checked = true
        mouseClick(findChild(dialog, "preferencesApplyButton"))
        tryCompare(dialog, "visible", false)
        // At once, and in the store at once (no wait for the item's timer).
        compare(win.isdarkMode, true)
        verify(Qt.colorEqual(win.sBackgroundColor, "#383838"), String(win.sBackgroundColor))
        compare(win.settings.highContrast, true)
        compare(storedValue("isDarkMode"), true)
        compare(storedValue("highContrast"), true)

        restart()
        compare(win.settings.isDarkMode, true)
        compare(win.isdarkMode, true)
        compare(win.settings.highContrast, true)
        dialog = openPreferences()
        theme = page(dialog, "themePreference")
        compare(theme.cardList.currentIndex, theme.darkCard)
        compare(findChild(theme, "highContrastBox").checked, true)
    }

    function test_c_flushWritesWithoutWaiting() {
        restart()
        win.settings.previewFps = 57
        win.settings.lastFilePath = "/kept/by/flush"
        win.settings.flush()
        compare(storedValue("previewFps"), 57)
        compare(storedValue("lastFilePath"), "/kept/by/flush")
    }

    function test_d_cancelDiscards() {
        restart()
        win.settings.isDarkMode = false
        win.settings.primaryTileColor = "gainsboro"
        var dialog = openPreferences()
        var theme = page(dialog, "themePreference")
        var colors = page(dialog, "colorPreference")
        theme.cardList.currentIndex = theme.darkCard
        findChild(colors, "primaryColorPicker").color = "red"
        mouseClick(findChild(dialog, "preferencesCancelButton"))
        tryCompare(dialog, "visible", false)
        compare(win.settings.isDarkMode, false)

        // Next time the pages show the stored values, and Apply writes them.
        dialog = openPreferences()
        compare(theme.cardList.currentIndex, theme.lightCard)
        verify(Qt.colorEqual(findChild(colors, "primaryColorPicker").color, "gainsboro"), String(findChild(colors, "primaryColorPicker").color))
        mouseClick(findChild(dialog, "preferencesApplyButton"))
        tryCompare(dialog, "visible", false)
        compare(win.settings.isDarkMode, false)
        verify(Qt.colorEqual(win.settings.primaryTileColor, "gainsboro"), String(win.settings.primaryTileColor))
    }

    function test_e_restoreDefaults() {
        restart()
        var s = win.settings
        s.primaryTileColor = "red"
        s.secondaryTileColor = "green"
        s.highlightColor = "yellow"
        s.isDarkMode = true
        s.highContrast = true
        s.previewFps = 12
        s.lastFilePath = "/last/save"
        s.lastImportFilePath = "/last/import"
        var dialog = openPreferences()
        var view = dialog.preferencesView
        var question = findChild(win, "restoreDefaultsQuestion")

        // Cancel in the question changes nothing.
        mouseClick(findChild(dialog, "preferencesRestoreButton"))
        tryCompare(question, "opened", true)
        question.reject()
        tryCompare(question, "visible", false)
        compare(s.previewFps, 12)
        compare(s.isDarkMode, true)

        // OK resets and writes at once; the dialog stays open and shows it.
        view.reset()
        tryCompare(question, "opened", true)
        question.accept()
        tryCompare(question, "visible", false)
        verify(Qt.colorEqual(s.primaryTileColor, "gainsboro"), String(s.primaryTileColor))
        verify(Qt.colorEqual(s.secondaryTileColor, "white"), String(s.secondaryTileColor))
        verify(Qt.colorEqual(s.highlightColor, "blue"), String(s.highlightColor))
        compare(s.isDarkMode, false)
        compare(s.highContrast, false)
        compare(s.previewFps, 32)
        compare(s.theme, "Material Dark")
        compare(s.lastFilePath, "/last/save")
        compare(s.lastImportFilePath, "/last/import")
        compare(storedValue("previewFps"), 32)
        compare(storedValue("isDarkMode"), false)
        compare(storedValue("lastImportFilePath"), "/last/import")
        compare(dialog.visible, true)
        var theme = page(dialog, "themePreference")
        compare(theme.cardList.currentIndex, theme.lightCard)
        verify(Qt.colorEqual(findChild(page(dialog, "colorPreference"), "highlightColorPicker").color, "blue"), String(findChild(page(dialog, "colorPreference"), "highlightColorPicker").color))
    }

    function test_f_colorPicker() {
        restart()
        var dialog = openPreferences()
        var picker = findChild(page(dialog, "colorPreference"), "primaryColorPicker")
        picker.color = "red"
        picker.ensureColorDialog().color = "green" // what an earlier choice left there
        picker.prepareColorDialog()
        verify(Qt.colorEqual(picker.currentColor, "red"), String(picker.currentColor))
        compare(findChild(picker, "colorButton").enabled, false)
        picker.colorRejected()
        verify(Qt.colorEqual(picker.color, "red"), String(picker.color))
        compare(findChild(picker, "colorButton").enabled, true)
        picker.prepareColorDialog()
        picker.colorAccepted("#80ffff00")
        verify(Qt.colorEqual(picker.color, "#80ffff00"), String(picker.color))
        compare(findChild(picker, "colorButton").enabled, true)

        mouseClick(findChild(dialog, "preferencesApplyButton"))
        tryCompare(dialog, "visible", false)
        verify(Qt.colorEqual(win.settings.primaryTileColor, "#80ffff00"), String(win.settings.primaryTileColor))
    }

    // Values from the store are checked before use.
    // The window hands itself to its dialogs and windows: their look
    // follows its theme and contrast at once.
    function test_h_themeReachesDialogsAndWindows_data() {
        return [ { tag: "light", dark: false, contrast: false },
                 { tag: "dark", dark: true, contrast: false },
                 { tag: "dark, high contrast", dark: true, contrast: true },
                 { tag: "light, high contrast", dark: false, contrast: true } ]
    }
    function test_h_themeReachesDialogsAndWindows(data) {
        if (!win)
            restart()
        win.settings.isDarkMode = data.dark
        win.settings.highContrast = data.contrast
        compare(win.isdarkMode, data.dark)
        try {
            var about = findChild(win, "aboutDialog")
            compare(about.dark, data.dark)
            compare(about.helpAddress, String(win.helpUrl))
            var error = findChild(win, "errorDialog")
            compare(error.dark, data.dark)
            compare(error.Material.theme, data.dark ? Material.Dark : Material.Light)
            var preview = findChild(win, "previewWindow")
            verify(Qt.colorEqual(preview.color, data.dark ? "#383838" : "white"), String(preview.color))
            compare(preview.Material.theme, data.dark ? Material.Dark : Material.Light)

            var boxes = [ ["about", findChild(win, "aboutButtonBox")],
                          ["error", findChild(win, "errorButtonBox")],
                          ["progress", findChild(win, "progressButtonBox")] ]
            var footed = ["exportAsMovieDialog", "exportAsSheetDialog", "exportAsFileDialog",
                          "clearConfirmDialog", "sliceDialog", "settingsDialog"]
            for (var f = 0; f < footed.length; ++f)
                boxes.push([footed[f], findChild(win, footed[f]).footer])
            // High contrast: white on dark, black on light; else the pink accent.
            var accent = data.dark ? "white" : "black"
            for (var i = 0; i < boxes.length; ++i) {
                var box = boxes[i][1]
                verify(box, boxes[i][0])
                compare(box.highContrast, data.contrast, boxes[i][0])
                compare(box.darkMode, data.dark, boxes[i][0])
                var what = boxes[i][0] + ": " + box.Material.accent
                if (data.contrast) {
                    verify(Qt.colorEqual(box.Material.accent, accent), what)
                } else {
                    verify(!Qt.colorEqual(box.Material.accent, "white"), what)
                    verify(!Qt.colorEqual(box.Material.accent, "black"), what)
                }
            }
        } finally {
            win.settings.isDarkMode = false
            win.settings.highContrast = false
        }
    }

    function test_g_untrustedStore_data() {
        return [
            { tag: "fps 0", key: "previewFps", stored: 0, expected: 1 },
            { tag: "fps -5", key: "previewFps", stored: -5, expected: 1 },
            { tag: "fps 1000", key: "previewFps", stored: 1000, expected: 100 },
            { tag: "fps text", key: "previewFps", stored: "fast", expected: 32 },
            { tag: "fps 24", key: "previewFps", stored: 24, expected: 24 },
            { tag: "colour text", key: "primaryTileColor", stored: "not a colour", expected: "gainsboro" },
            { tag: "colour number", key: "highlightColor", stored: 12, expected: "blue" },
            { tag: "colour name", key: "secondaryTileColor", stored: "orange", expected: "orange" },
            { tag: "colour hex", key: "highlightColor", stored: "#102030", expected: "#102030" },
        ]
    }

    function test_g_untrustedStore(data) {
        if (win) {
            win.destroy()
            win = null
            wait(0)
        }
        store.setValue(data.key, data.stored)
        store.sync()
        win = Fixture.createWindow(testCase)
        var value = win.settings[data.key]
        if (data.key === "previewFps")
            compare(value, data.expected)
        else
            verify(Qt.colorEqual(value, data.expected), String(value))
        win.destroy()
        win = null
        wait(0)
        store.setValue(data.key, data.key === "previewFps" ? 32
                                 : (data.key === "highlightColor" ? "blue"
                                 : (data.key === "primaryTileColor" ? "gainsboro" : "white")))
        store.sync()
    }
}
