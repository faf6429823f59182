import QtQuick 2.15

// The grid's selection: an ordered list of frame ids (currentlySelectedItems,
// in the order of selection). The tiles show their highlight by membership
// of the grid's selectionMap, so no tile is referenced across edits.
QtObject {
    id: selection

    // Set by the grid: the frame model and the grid of tiles.
    property var viewModel: null
    property var baseGrid: null

    property var currentlySelectedItems: []
    property var lastClicked: null
    readonly property int selectedItemCount: currentlySelectedItems.length
    readonly property bool isSelectedItems: selectedItemCount > 0

    signal selectedItemsChanged()
    signal frameClick(int modelIndex)
    // A click on or beside the frames takes the keyboard focus to the grid.
    signal focusWanted()

    function indexOfId(id) {
        return viewModel.indexOfId(id)
    }

    function idAt(index) {
        return (index >= 0 && index < viewModel.count) ? viewModel.get(index).objID : null
    }

    function setSelection(ids) {
        var map = {}
        ids.forEach(function(id) { map[id] = true })
        baseGrid.selectionMap = map
        currentlySelectedItems = ids
    }

    function isSelected(id) {
        return baseGrid.selectionMap[id] === true
    }

    function deselectAll() {
        setSelection([])
    }

    // Indexes of the selected frames that still exist, in selection order.
    function selectedIndexes() {
        // The engine's own loops (forEach): this runs once per edit, too
        // rarely for the engine to compile it, while the small functions
        // called for each frame soon are.
        var positions = new Map()
        viewModel.rowIds().forEach(function(id, index) { positions.set(id, index) })
        var result = []
        currentlySelectedItems.forEach(function(id) {
            var index = positions.get(id)
            if (index !== undefined)
                result.push(index)
        })
        return result
    }

    // Indexes of the selected frames, ascending: one look at each frame's
    // id in the selection's map, which is quicker than finding each
    // selected id's frame.
    function selectedIndexesAscending() {
        var map = baseGrid.selectionMap
        var result = []
        viewModel.rowIds().forEach(function(id, index) {
            if (map[id] === true)
                result.push(index)
        })
        return result
    }

    function selectAllFrames() {
        var map = baseGrid.selectionMap
        var ids = currentlySelectedItems.concat(viewModel.rowIds().filter(function(id) {
            return map[id] !== true
        }))
        setSelection(ids)
    }

    // The index after the most recently selected frame, 0 when none is.
    function getlastSelectedIndex() {
        var indexes = selectedIndexes()
        return indexes.length === 0 ? 0 : indexes[indexes.length - 1] + 1
    }

    // A click on the frame at `index` with `button` and `modifiers`.
    function clickFrame(index, button, modifiers) {
        var id = idAt(index)
        if (id === null)
            return
        focusWanted()
        var left = button === Qt.LeftButton
        var shift = (modifiers & Qt.ShiftModifier) !== 0
        var ctrl = (modifiers & Qt.ControlModifier) !== 0
        if (left && !shift && !ctrl)
            frameClick(index)
        if (left && shift) {
            var anchorIndex = lastClicked === null ? -1 : indexOfId(lastClicked)
            if (anchorIndex >= 0) {
                var ids = []
                var from = Math.min(anchorIndex, index)
                var to = Math.max(anchorIndex, index)
                for (var i = from; i <= to; ++i)
                    ids.push(idAt(i))
                setSelection(ids)
            }
            selectedItemsChanged()
            return
        }
        var selected = isSelected(id)
        if ((!left && !selected) || (left && !ctrl && !shift)) {
            setSelection(selected ? [id] : [])
        }
        if (!isSelected(id)) {
            setSelection(currentlySelectedItems.concat([id]))
            lastClicked = id
        } else if (left) {
            setSelection(currentlySelectedItems.filter(function (s) { return s !== id }))
        }
        selectedItemsChanged()
    }

    // A click beside every frame.
    function clickBeside(button) {
        focusWanted()
        if (button === Qt.LeftButton) {
            deselectAll()
            selectedItemsChanged()
        }
    }
}
