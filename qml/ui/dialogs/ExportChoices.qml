import QtQuick 2.15
import "exportchecks.js" as Checks

// The format, bit depth and frame range of an export dialog: filled from a
// format map, checked, and written into the dialog's request. End never
// goes below Start.
ExportChoicesForm {
    id: choices

    readonly property int startFrame: startSpinBox.value
    readonly property int endFrame: endSpinBox.value

    // The format map's lists: extensions, the names shown, and per
    // extension the bit depths offered (none for movies).
    property var saveExt: []
    property var saveFormats: []
    property var bitdepthMap: null

    // The request key the chosen extension goes under.
    property string extensionKey: fileExtKey

    // The chosen format's extension, "" when there is none.
    readonly property string extension: Checks.extensionAt(saveExt, formatBox.currentIndex)
    // Why these choices cannot be exported, "" when they can.
    readonly property string problem: {
        var found = Checks.formatProblem(saveExt, formatBox.currentIndex)
        if (found === "")
            found = Checks.rangeProblem(startSpinBox.value, endSpinBox.value)
        return found
    }

    endSpinBox.from: startSpinBox.value

    function setMinAndMaxFrame(min, max) {
        startSpinBox.from = min
        startSpinBox.to = max
        endSpinBox.to = max
        startSpinBox.value = min
        endSpinBox.value = max
    }

    // A format map from the controller: the first format and its first
    // bit depth are chosen.
    function setFormats(map) {
        saveExt = map[saveFileDialogFormatsExt] || []
        saveFormats = map[saveFileDialogFormats] || []
        bitdepthMap = map[bitDepthKey] || null
        formatBox.model = saveFormats
        formatBox.currentIndex = saveFormats.length > 0 ? 0 : -1
        updateBitDepths()
    }

    // The still image formats, logged as they arrive.
    function takeImageFormats() {
        var map = TW.getSaveFileName()
        console.log(JSON.stringify(map))
        setFormats(map)
        console.log("ext list " + JSON.stringify(saveExt))
    }

    // The whole range of count frames.
    function takeRange(count) {
        setMinAndMaxFrame(0, Math.max(0, count - 1))
    }

    function updateBitDepths() {
        var ext = Checks.extensionAt(saveExt, formatBox.currentIndex)
        var depths = (bitdepthMap && ext !== "" && bitdepthMap[ext]) ? bitdepthMap[ext] : []
        bitdeptBox.model = depths
        bitdeptBox.currentIndex = depths.length > 0 ? 0 : -1
    }

    // The range, the extension and (image formats) the bit depth, written
    // into request; returns it.
    function addTo(request) {
        request[startFrameKey] = startSpinBox.value
        request[endFrameKey] = endSpinBox.value
        request[extensionKey] = Checks.extensionAt(saveExt, formatBox.currentIndex)
        if (bitDepthShown)
            request[bitDepthKey] = bitdeptBox.currentText
        return request
    }

    // The record raised when Export is pressed without an extension, null
    // when there is one.
    function missingFormat() {
        if (Checks.extensionAt(saveExt, formatBox.currentIndex) !== "")
            return null
        return Checks.missingFormatRecord(formatBox.currentText)
    }

    Connections {
        target: choices.formatBox
        function onCurrentIndexChanged() {
            choices.updateBitDepths()
        }
    }
}
