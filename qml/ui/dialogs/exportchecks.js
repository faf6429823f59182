.pragma library
.import "../../framerows.js" as FrameRows

// Checks shared by the export dialogs. Each returns "" when the value is
// fine, else the reason shown to the user while Export stays disabled.

// Largest sheet side the image core can hold.
var maxSheetSide = FrameRows.maxSide

// A prefix names files inside the chosen folder: no separators, no parent
// steps, no control characters.
function prefixProblem(prefix) {
    var text = String(prefix)
    var bad = text.indexOf("/") >= 0 || text.indexOf("\\") >= 0 || text.indexOf("..") >= 0
    for (var i = 0; !bad && i < text.length; ++i) {
        var code = text.charCodeAt(i)
        bad = code < 0x20 || code === 0x7f
    }
    return bad ? qsTr("The File Name Prefix may not contain \"/\", \"\\\", \"..\" or control characters")
               : ""
}

// While frames of the document still wait for their sizes, their
// rectangles are placeholders: an export would cut 1 x 1 frames.
function sizesProblem(frameModel) {
    return frameModel && frameModel.sizesLoading === true
            ? qsTr("Waiting for the frames' sizes to load") : ""
}

function rangeProblem(start, end) {
    return start > end ? qsTr("Start Frame is after End Frame") : ""
}

// The extension at index, "" when there is none (an empty or missing list,
// or an index outside it).
function extensionAt(list, index) {
    if (!list || index < 0 || index >= list.length)
        return ""
    var ext = list[index]
    return (typeof ext === "string") ? ext : ""
}

function formatProblem(list, index) {
    return extensionAt(list, index) === "" ? qsTr("No save format is available") : ""
}

function sizeProblem(width, height) {
    if (width > maxSheetSide || height > maxSheetSide)
        return qsTr("The sheet would be %1 x %2: a side may be at most %3").arg(width).arg(height).arg(maxSheetSide)
    return ""
}

function nextPowerOfTwo(value) {
    if (value <= 0)
        return 0
    var p = 1
    while (p < value)
        p *= 2
    return p
}

// Offsets that make a canvas with extra padding a power of two and/or
// square: { powerOfTwoWidth, powerOfTwoHeight, squareWidth, squareHeight }.
function paddingOffsets(canvasWidth, canvasHeight, extraWidth, extraHeight, powerOfTwo, square) {
    var baseW = Math.max(0, canvasWidth) + Math.max(0, extraWidth)
    var baseH = Math.max(0, canvasHeight) + Math.max(0, extraHeight)
    var result = { powerOfTwoWidth: 0, powerOfTwoHeight: 0, squareWidth: 0, squareHeight: 0 }
    if (powerOfTwo) {
        result.powerOfTwoWidth = nextPowerOfTwo(baseW) - baseW
        result.powerOfTwoHeight = nextPowerOfTwo(baseH) - baseH
    }
    if (square) {
        var w = baseW + result.powerOfTwoWidth
        var h = baseH + result.powerOfTwoHeight
        if (w < h)
            result.squareWidth = h - w
        else if (h < w)
            result.squareHeight = w - h
    }
    return result
}

// The "Could not find save format" record of a dialog whose format box
// shows formatText.
function missingFormatRecord(formatText) {
    return {
        "title": qsTr("Could not find save format"),
        "description": qsTr("Could not locate ext for format ") + formatText,
        "suggestion": qsTr("Please Contact Support")
    }
}
