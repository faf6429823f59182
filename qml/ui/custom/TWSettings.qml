import QtQuick 2.15
import Qt.labs.settings 1.1

// The user's preferences, kept in the application's settings store under the
// group `settingsKey`, one key per property.
Settings {
    id: store
    category: settingsKey

    property color primaryTileColor: "gainsboro"
    property color secondaryTileColor: "white"
    property color highlightColor: "blue"
    property string theme: defaultStyle
    property string currentTheme: defaultStyle
    property string lastFilePath: ""
    property string lastImportFilePath: ""
    property bool highContrast: false
    property bool isDarkMode: false
    property int previewFps: 32

    // Every property of a Settings item is a key of the store, so the item
    // declares no others: its constants come from functions.

    // The keys written by flush(), in declaration order.
    function keys() {
        return ["primaryTileColor", "secondaryTileColor", "highlightColor", "theme",
                "currentTheme", "lastFilePath", "lastImportFilePath", "highContrast",
                "isDarkMode", "previewFps"]
    }

    function defaults() {
        return {
            "primaryTileColor": "gainsboro",
            "secondaryTileColor": "white",
            "highlightColor": "blue",
            "previewFps": 32,
            "minimumFps": 1,
            "maximumFps": 100
        }
    }

    // True for a colour value or a text that names one.
    function isColor(value) {
        if (value === undefined || value === null)
            return false
        if (typeof value !== "string" && typeof value !== "object")
            return false
        try {
            return Qt.colorEqual(value, value)
        } catch (e) {
            return false
        }
    }

    // A frame rate the preview timers can use: a whole number in 1..100
    // (the default for anything that is no number).
    function validFps(value) {
        var fps = Number(value)
        if (!isFinite(fps))
            return defaults().previewFps
        return Math.max(defaults().minimumFps, Math.min(defaults().maximumFps, Math.round(fps)))
    }

    // The store is outside input: a colour key holding no colour falls back
    // to its default, the frame rate is brought into range.
    function checkStoredValues() {
        var colorKeys = ["primaryTileColor", "secondaryTileColor", "highlightColor"]
        for (var i = 0; i < colorKeys.length; ++i) {
            var key = colorKeys[i]
            var stored = store.value(key, undefined)
            if (stored !== undefined && !isColor(stored))
                store[key] = defaults()[key]
        }
        var fps = validFps(store.value("previewFps", defaults().previewFps))
        if (previewFps !== fps)
            previewFps = fps
    }

    // Writes every property to the store now and syncs it: a plain sync()
    // would miss the changes the item still holds back.
    function flush() {
        var names = keys()
        for (var i = 0; i < names.length; ++i)
            store.setValue(names[i], store[names[i]])
        store.sync()
    }

    function resetToDefault() {
        primaryTileColor = defaults().primaryTileColor
        secondaryTileColor = defaults().secondaryTileColor
        highlightColor = defaults().highlightColor
        theme = defaultStyle
        highContrast = false
        isDarkMode = false
        previewFps = defaults().previewFps
        flush()
    }

    onPreviewFpsChanged: {
        var fps = validFps(previewFps)
        if (fps !== previewFps)
            previewFps = fps
    }

    Component.onCompleted: {
        console.log("Settings Loaded")
        checkStoredValues()
        if (currentTheme !== theme)
            currentTheme = theme
    }
}
