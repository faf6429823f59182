import QtQuick 2.15

// The colour page: the checkerboard's two colours and the selection
// highlight.
ColorPreferenceForm {
    id: page
    objectName: "colorPreference"
    anchors.fill: parent

    readonly property var pickers: [
        { key: "primaryTileColor", picker: primaryPicker },
        { key: "secondaryTileColor", picker: secondaryPicker },
        { key: "highlightColor", picker: highlightPicker }
    ]

    function holdsColor(settings, key) {
        return settings && settings.isColor ? settings.isColor(settings[key])
                                            : settings && settings[key] !== undefined
    }

    function initFromSettings(settings) {
        for (var i = 0; i < pickers.length; ++i) {
            if (holdsColor(settings, pickers[i].key))
                pickers[i].picker.color = settings[pickers[i].key]
        }
    }

    function apply(settings) {
        for (var i = 0; i < pickers.length; ++i) {
            if (holdsColor(settings, pickers[i].key))
                settings[pickers[i].key] = pickers[i].picker.color
        }
    }
}
