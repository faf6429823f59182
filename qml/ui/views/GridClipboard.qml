import QtQuick 2.15
import "../../framerows.js" as FrameRows

// The grid's clipboard: the selected frames written as text (a JSON list of
// frame rows), and frames rebuilt from such text and pasted after the most
// recently selected frame. The text may come from any program: it is read
// within limits, and only rows of files that can be imported are pasted.
QtObject {
    id: clipboard

    // Set by the grid.
    property var model: null
    property var undoManager: null
    property var controller: null
    property var selection: null
    // While the document is busy (an import or a drag), nothing is cut or
    // pasted.
    property bool busy: false

    property bool hasCopy: false

    // Clipboard limits: text from any program lands here.
    readonly property int maxClipboardLength: 8 * 1024 * 1024
    readonly property int maxPastedRows: 10000

    // A record for the user: (title, description).
    signal errorRaised(string title, string description)

    function copySelected() {
        var indexes = selection.selectedIndexes()
        if (indexes.length === 0)
            return false
        var rows = []
        for (var i = 0; i < indexes.length; ++i)
            rows.push(model.get(indexes[i]))
        controller.setClipboardText(FrameRows.clipboardText(rows))
        hasCopy = true
        return true
    }

    function cutSelected() {
        var indexes = selection.selectedIndexes()
        if (indexes.length === 0 || busy)
            return false
        copySelected()
        selection.deselectAll()
        indexes.sort(function (a, b) { return a - b })
        model.deleteImages(indexes)
        return true
    }

    // Rows rebuilt from clipboard text: { rows, missing } where missing lists
    // the files that are gone (or are not importable files).
    function parseClipboardRows(text) {
        var result = { "rows": [], "missing": [] }
        if (typeof text !== "string" || text.length === 0 || text.length > maxClipboardLength)
            return result
        var parsed
        try {
            parsed = JSON.parse(text)
        } catch (e) {
            return result
        }
        if (!Array.isArray(parsed))
            return result
        var candidates = []
        var count = Math.min(parsed.length, maxPastedRows)
        for (var i = 0; i < count; ++i) {
            var row = FrameRows.rowFromClipboard(parsed[i])
            if (row === null)
                continue
            // The controller answers with normalised URLs ("file:/a" comes
            // back as "file:///a"): rows carry that form too.
            row.imageFrame = String(Qt.resolvedUrl(row.imageFrame))
            candidates.push(row)
        }
        if (candidates.length === 0)
            return result
        var urls = []
        for (var c = 0; c < candidates.length; ++c)
            urls.push(candidates[c].imageFrame)
        var accepted = {}
        var supported = controller.isURLsSupported(urls)
        for (var s = 0; s < supported.length; ++s)
            accepted[String(supported[s])] = true
        for (var r = 0; r < candidates.length; ++r) {
            if (accepted[candidates[r].imageFrame] === true)
                result.rows.push(candidates[r])
            else
                result.missing.push(candidates[r].imageFrame)
        }
        return result
    }

    function pasteClipboard() {
        if (busy)
            return false
        var parsed = parseClipboardRows(controller.getClipboardText())
        if (parsed.missing.length > 0)
            errorRaised(qsTr("Some Frames Were Not Pasted"),
                        qsTr("These files are missing or cannot be imported:\n")
                        + parsed.missing.join("\n"))
        if (parsed.rows.length === 0)
            return false
        var at = selection.getlastSelectedIndex()
        undoManager.beginGroup(qsTr("Paste"))
        model.insertModelObjects(parsed.rows, at)
        undoManager.endGroup()
        return true
    }
}
