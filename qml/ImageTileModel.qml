import QtQuick 2.15
import "utils.js" as Utils
import "framerows.js" as FrameRows

// The frame document: one row per frame and the sheet layout computed from
// the rows (columns, rows, cell and canvas size, Keep Power of Two, Custom
// Size). Every user edit is a closure command on undoStack, whose redo does
// the edit; json is the list of frame entries that exports carry as "Model".
//
// Reactions are kept cheap: json and the largest frame size follow each row
// change incrementally (only the rows a change touched are read again), so
// adding n frames costs O(n), not O(n²); updatelargestFrame() stays
// synchronous. The edits that know the values they store (adding a frame,
// its image size) hand the reaction the frame entry, so that it need not
// read the row back, and a change of rows that the last layout pass already
// saw is not laid out a second time.
ListModel {
    id: mainModel

    // Frame entries in row order, updated in place after every change
    // (jsonChanged is emitted each time).
    property var json: []
    property int iDNum: -2000000000
    property size largestFrameSize: Qt.size(-1, -1)
    property var validColumns: []
    readonly property int validColumnsMin: validColumns.length > 0 ? validColumns[0] : 1
    // Without a power-of-two layout: the number of frames, or the columns
    // when there are more (deleting frames keeps the columns), so that the
    // sidebar can show them; 0 while there are no frames.
    readonly property int validColumnsMax: validColumns.length > 0
                                           ? validColumns[validColumns.length - 1]
                                           : (count > 0 ? Math.max(count, columns) : 0)
    property int columns: 0
    readonly property int rows: count > 0 && columns !== 0 ? Math.ceil(count / columns) : 0
    property int widthPadding: 0
    property int heightPadding: 0
    property real cellWidth: 0
    property real cellHeight: 0
    property size canvasSize: Qt.size(0, 0)
    property var undoStack: null
    property bool overideLargestFrameSize: false
    property bool powerOftwo: false
    property bool privateAddColumnToUndo: true
    // Set by the grid while rows added without a size wait for it: their
    // rectangles are not final yet, so nothing may cut frames from them.
    property bool sizesLoading: false
    property int privateDeltaFromPowerOfTwo: 0

    signal modelChanged()

    property QtObject privateState: QtObject {
        id: priv

        // Largest frameRect width and height over json, with the number of
        // entries at each; stale when the last entry at a maximum went or
        // shrank, and rescanned then.
        property real largestWidth: -1
        property real largestHeight: -1
        property int largestWidthCount: 0
        property int largestHeightCount: 0
        property bool largestStale: false

        // The frame entries of the rows that the running edit stores from
        // knownIndex on, given by the edit itself (see withEntries); -1 and
        // null otherwise.
        property int knownIndex: -1
        property var knownEntries: null
        // While a batch runs (a command of the history, or addLoadedImages
        // pushing its commands): the rows the "Add" steps append, or the
        // number of last rows their undos take away, which go into or leave
        // the model together when the batch ends, so that the document and
        // the grid react once for a whole import. Every other edit lets
        // them through first (quietly).
        property int batchDepth: 0
        property var pendingRows: []
        property int pendingRemovals: 0
        // Every row carries the usual name and colour code (as every row
        // the program makes does): a copy of a row then needs no read of
        // the row itself. Cleared when a row read back shows otherwise.
        property bool plainNames: true
        // Count and column count of the last layout pass.
        property int laidOutCount: -1
        property int laidOutColumns: -1
        // Grows on every reaction to a row change.
        property int rowReactions: 0
        // The ids of inserted rows (a paste) whose image size is the one the
        // row came with, not yet the picture's own: their rectangles are
        // checked against it once it is known (updateImageSize).
        property var unconfirmedSizes: ({})

        // Rows of the sheet for the current count and columns; unlike the
        // rows binding it is current inside the count's own notifications.
        function rowCount() {
            return count > 0 && columns !== 0 ? Math.ceil(count / columns) : 0
        }

        // Runs fn, which stores entry's values in the row at index; the
        // reaction to that change takes entry instead of reading the row.
        function withEntry(index, entry, fn) {
            return withEntries(index, [entry], fn)
        }

        // withEntry for the rows from index on, one entry each.
        function withEntries(index, entries, fn) {
            knownIndex = index
            knownEntries = entries
            try {
                return fn()
            } finally {
                knownIndex = -1
                knownEntries = null
            }
        }

        // The frame entry of the row at index: the one the running edit
        // gave, used once, or one read from the row.
        function entryAt(index) {
            if (knownEntries !== null) {
                var k = index - knownIndex
                if (k >= 0 && k < knownEntries.length && knownEntries[k] !== null) {
                    var entry = knownEntries[k]
                    knownEntries[k] = null
                    return entry
                }
            }
            var row = get(index)
            if (row.name !== FrameRows.defaultName || row.colorCode !== FrameRows.defaultColorCode)
                plainNames = false
            return FrameRows.frameEntry(row)
        }

        function beginBatch() {
            batchDepth++
        }

        function endBatch() {
            if (batchDepth > 0 && --batchDepth === 0)
                flushPending()
        }

        // The rows a batch has kept back go into (or leave) the model.
        function flushPending() {
            if (pendingRemovals > 0) {
                var n = pendingRemovals
                pendingRemovals = 0
                remove(count - n, n)
            }
            if (pendingRows.length > 0) {
                var rows = pendingRows
                pendingRows = []
                appendRows(rows)
            }
        }

        // The redo of "Add": the row goes to the end of the model, or, in a
        // batch, to the rows appended together.
        function appendRow(row) {
            if (batchDepth > 0) {
                if (pendingRemovals > 0)
                    flushPending()
                pendingRows.push(row)
            } else {
                withEntry(count, FrameRows.frameEntry(row), function() { append(row) })
            }
        }

        // The undo of "Add": the last row leaves the model (in a batch, with
        // the others of the batch). Returns it as it was, sizes and
        // rectangles included, so that the redo puts back what was undone.
        function removeLastRow() {
            if (batchDepth > 0 && pendingRows.length > 0)
                return pendingRows.pop()
            var index = count - 1 - pendingRemovals
            if (index < 0)
                return null
            var row = copyOfRow(index)
            if (batchDepth > 0)
                pendingRemovals++
            else
                remove(index)
            return row
        }

        function appendRows(rows) {
            if (rows.length === 0)
                return
            withEntries(count, rows.map(FrameRows.frameEntry), function() { append(rows) })
        }

        function grow(entry) {
            var width = entry.frameRect.width
            var height = entry.frameRect.height
            if (width > largestWidth) {
                largestWidth = width
                largestWidthCount = 1
            } else if (width === largestWidth) {
                largestWidthCount++
            }
            if (height > largestHeight) {
                largestHeight = height
                largestHeightCount = 1
            } else if (height === largestHeight) {
                largestHeightCount++
            }
        }

        function dropped(entry) {
            if (entry.frameRect.width === largestWidth && --largestWidthCount <= 0)
                largestStale = true
            if (entry.frameRect.height === largestHeight && --largestHeightCount <= 0)
                largestStale = true
        }

        function rescanLargest() {
            largestWidth = -1
            largestHeight = -1
            largestWidthCount = 0
            largestHeightCount = 0
            for (var i = 0; i < json.length; ++i)
                grow(json[i])
            largestStale = false
        }

        function afterRowChange() {
            rowReactions++
            mainModel.jsonChanged()
            updatelargestFrame()
            modelChanged()
        }

        // Runs fn with the history switched off: an edit made inside an
        // undo or redo records nothing. The rows a batch has kept back go
        // into the model first, so fn sees them.
        function quietly(fn) {
            flushPending()
            return keepingBatch(fn)
        }

        // quietly, leaving the batch's rows where they are: for the "Add"
        // steps, which take part in the batch.
        function keepingBatch(fn) {
            if (!undoStack)
                return fn()
            var was = undoStack.enabled
            undoStack.enabled = false
            try {
                return fn()
            } finally {
                undoStack.enabled = was
            }
        }

        // inBatch: the edit is an "Add" step (see keepingBatch).
        function record(text, undoFunction, redoFunction, inBatch) {
            var recorded = command(text, undoFunction, redoFunction, inBatch)
            if (undoStack)
                undoStack.push(text, recorded.undoMethod, recorded.redoMethod)
            else
                recorded.redoMethod()
        }

        // An edit as the undo manager records it: both halves run with
        // recording off.
        function command(text, undoFunction, redoFunction, inBatch) {
            var run = inBatch === true ? keepingBatch : quietly
            return { text: text,
                     undoMethod: function() { run(undoFunction) },
                     redoMethod: function() { run(redoFunction) } }
        }

        // One "Add" step of the row: redo appends it, undo takes the last row
        // away and keeps it as it was then (its size and rectangles, once
        // the row has been sized), which the next redo appends. addRect
        // stays the row's: a row undone before it was sized is sized when
        // it is back. first, when given, is what the first redo appends
        // instead (a row that is added already sized).
        function recordAdd(row, first) {
            var next = first !== undefined ? first : row
            record(qsTr("Add"), function() {
                var taken = removeLastRow()
                if (taken !== null) {
                    if (row.addRect !== undefined)
                        taken.addRect = row.addRect
                    next = taken
                }
            }, function() {
                appendRow(next)
            }, true)
        }

        // The redo of "Remove": the only row takes the columns with it. The
        // row goes first: while Keep Power of Two is on, a column count of 0
        // beside a frame would be laid out again at once.
        function removeRow(index) {
            var leftEmpty = count === 1
            remove(index)
            if (leftEmpty)
                columns = 0
            return leftEmpty
        }

        // Many frames deleted outside a group: one "Remove" step per frame
        // is recorded, as one by one, but the rows leave the model in runs
        // of neighbours, so the document reacts once per run, not once per
        // frame. The indexes are ascending and distinct. False when the
        // frames must go one by one (inside a group, or with the history
        // off or not running its commands).
        function deleteAtOnce(indexes) {
            if (!undoStack || indexes.length < 2 || undoStack.isCreatingGroup || !undoStack.enabled
                    || !undoStack.autoCallRedo)
                return false
            for (var i = 1; i < indexes.length; ++i) {
                if (!(indexes[i] > indexes[i - 1]))
                    return false
            }
            if (indexes[0] < 0 || indexes[indexes.length - 1] >= count)
                return false
            var emptied = indexes.length === count
            var columnsBefore = columns
            var text = qsTr("Remove")
            // From the last frame to the first. The loops over every frame
            // here and below are the engine's own (map, apply): a function
            // run once per deletion is not compiled to machine code, but
            // one called for each frame soon is.
            var commands = indexes.slice().reverse().map(function(index) {
                return removeCommand(text, index, columnsBefore)
            })
            undoStack.autoCallRedo = false
            try {
                undoStack.pushEach(commands)
            } finally {
                undoStack.autoCallRedo = true
            }
            // The runs, from the last: each removal leaves the indexes
            // before it where they were.
            var end = indexes.length - 1
            while (end >= 0) {
                var start = end
                while (start > 0 && indexes[start - 1] === indexes[start] - 1)
                    --start
                remove(indexes[start], end - start + 1)
                end = start - 1
            }
            // The step of the first frame, the last to go, emptied the
            // document.
            if (emptied) {
                commands[commands.length - 1].leftEmpty = true
                columns = 0
            }
            return true
        }

        // copyModelObject(get(index)), read from the row's frame entry where
        // it has one: the model's own roles are slower to read, and a row
        // once read keeps an object of the model's until it is removed.
        function copyOfRow(index) {
            var entry = json.length === count ? json[index] : undefined
            if (entry !== undefined && plainNames)
                return FrameRows.copyRowWithEntry(plainRow, entry)
            var row = get(index)
            if (entry === undefined || entry.id !== row.objID)
                return copyModelObject(row)
            return FrameRows.copyRowWithEntry(row, entry)
        }

        // One "Remove" step of deleteAtOnce, as the undo manager records
        // it: redo removes the frame at index; undo puts the row back and,
        // when the step had emptied the document, the columns before it. A
        // row of the usual name and colour code is kept as its frame entry
        // alone (entries are replaced on every change, never altered), so
        // the row is made only when it is put back.
        function removeCommand(text, index, columnsBefore) {
            var entry = json.length === count && plainNames ? json[index] : undefined
            var copy = entry === undefined ? copyOfRow(index) : null
            var step = { text: text, undoMethod: null, redoMethod: null, leftEmpty: false }
            step.undoMethod = function() {
                quietly(function() {
                    if (step.leftEmpty)
                        columns = columnsBefore
                    insert(index, copy !== null ? copy : FrameRows.copyRowWithEntry(plainRow, entry))
                })
            }
            step.redoMethod = function() {
                quietly(function() {
                    step.leftEmpty = removeRow(index)
                })
            }
            return step
        }

        readonly property var plainRow: ({ name: FrameRows.defaultName,
                                           colorCode: FrameRows.defaultColorCode })

        function raiseError(title, description) {
            var error = { title: title, description: description, suggestion: "" }
            if (typeof qApp !== "undefined" && qApp)
                qApp.errorEmitted(error)
            else
                TW.emitError(error)
        }
    }

    // A command of the history runs as one batch: an undone or redone
    // import takes its rows out or puts them back all at once.
    property Connections privateHistoryRuns: Connections {
        target: mainModel.undoStack
        ignoreUnknownSignals: true

        function onCommandStarting() {
            priv.beginBatch()
        }

        function onCommandFinished() {
            priv.endBatch()
        }
    }

    property Connections privateReactions: Connections {
        target: mainModel

        function onRowsInserted(parent, first, last) {
            var list = json
            for (var i = first; i <= last; ++i) {
                var entry = priv.entryAt(i)
                priv.grow(entry)
                if (i === list.length)
                    list.push(entry)
                else
                    list.splice(i, 0, entry)
            }
            priv.afterRowChange()
        }

        function onRowsRemoved(parent, first, last) {
            var removed = json.splice(first, last - first + 1)
            for (var i = 0; i < removed.length; ++i)
                priv.dropped(removed[i])
            if (count === 0)
                priv.plainNames = true
            priv.afterRowChange()
        }

        function onDataChanged(topLeft, bottomRight, roles) {
            for (var i = topLeft.row; i <= bottomRight.row; ++i) {
                var entry = priv.entryAt(i)
                priv.dropped(json[i])
                priv.grow(entry)
                json[i] = entry
            }
            priv.afterRowChange()
        }

        // ListModel.move announces nothing else: without this the export
        // would write the frames in the order before a drag or its undo.
        function onRowsMoved(parent, start, end, destination, row) {
            var n = end - start + 1
            var moved = json.splice(start, n)
            var to = row > start ? row - n : row
            json.splice.apply(json, [to, 0].concat(moved))
            priv.afterRowChange()
        }

        function onModelReset() {
            priv.plainNames = count === 0
            updateJSON()
            priv.afterRowChange()
        }

        // The layout pass of a count or column change has already seen the
        // new rows when the binding follows it.
        function onRowsChanged() {
            if (count !== priv.laidOutCount || columns !== priv.laidOutColumns)
                updatelargestFrame()
        }

        function onColumnsChanged() {
            updatelargestFrame()
        }

        function onOverideLargestFrameSizeChanged() {
            if (!overideLargestFrameSize)
                updatelargestFrame()
            modelChanged()
        }

        function onPowerOftwoChanged() {
            if (!powerOftwo)
                validColumns = []
        }
    }

    Component.onCompleted: updateJSON()

    // --- rows ---

    function getNextID() {
        iDNum += 1
        if (iDNum === 2000000000)
            console.log("Reached max add remove operations reusing ids")
        return iDNum
    }

    function newModeObject(path, rect) {
        return FrameRows.newRow(path, rect, getNextID())
    }

    // Index of the row with the id (ids are unique), -1 when there is none.
    // The row at hint is tried first; the search runs from the end, where
    // frames are added.
    function indexOfId(objID, hint) {
        if (hint !== undefined && hint >= 0 && hint < count && get(hint).objID === objID)
            return hint
        for (var i = count - 1; i >= 0; --i) {
            if (get(i).objID === objID)
                return i
        }
        return -1
    }

    // The ids of the rows, in order.
    function rowIds() {
        var entries = json
        if (entries.length === count)
            return entries.map(function(entry) { return entry.id })
        var ids = []
        for (var i = 0; i < count; ++i)
            ids.push(get(i).objID)
        return ids
    }

    function copyModelObject(row) {
        return FrameRows.copyRow(row)
    }

    // The one way rectangles are written: setProperty cannot store one.
    function setRectRole(index, roleName, rect) {
        var values = {}
        values[roleName] = FrameRows.rect(rect)
        set(index, values)
    }

    // --- edits ---

    function addImages(urls, dropIndex) {
        var rects = []
        for (var i = 0; i < urls.length; ++i)
            rects.push(Qt.rect(0, 0, -1, -1))
        addImagesWithRect(urls, dropIndex, rects)
    }

    function addImagesWithRect(urls, dropIndex, rects) {
        if (urls.length !== rects.length)
            return
        var wasEmpty = count === 0
        for (var i = 0; i < urls.length; ++i) {
            priv.recordAdd(newModeObject(urls[i], rects[i]))
            if (wasEmpty)
                columns = 1
        }
    }

    // Adds files whose pictures have already loaded, of the sizes given (an
    // import): as addImages and then updateImageSize for each, but every
    // row is appended with its size, and the rows the commands append as
    // they are pushed go into the model together, so the document and the
    // grid react once for all of them. Each file is still its own "Add"
    // command; one undone and redone later puts the row back as it was,
    // size and all.
    function addLoadedImages(urls, sizes) {
        if (urls.length !== sizes.length || urls.length === 0)
            return
        var wasEmpty = count === 0
        priv.beginBatch()
        try {
            for (var i = 0; i < urls.length; ++i) {
                var row = newModeObject(urls[i], Qt.rect(0, 0, -1, -1))
                priv.recordAdd(row, FrameRows.withImageSize(row, sizes[i]))
            }
        } finally {
            priv.endBatch()
        }
        if (wasEmpty)
            columns = 1
    }

    function deleteImages(indexes) {
        if (priv.deleteAtOnce(indexes))
            return
        for (var k = indexes.length - 1; k >= 0; --k) {
            (function(index) {
                var copy = copyModelObject(get(index))
                var columnsAtPush = columns
                var leftEmpty = false
                priv.record(qsTr("Remove"), function() {
                    if (leftEmpty)
                        columns = columnsAtPush
                    insert(index, copy)
                }, function() {
                    leftEmpty = priv.removeRow(index)
                })
            })(indexes[k])
        }
    }

    function insertModelObject(row, index) {
        var values = FrameRows.normalizedRow(row)
        var insertedAt = index
        priv.record(qsTr("Insert Model"), function() {
            priv.removeRow(insertedAt)
        }, function() {
            values.objID = getNextID()
            // The size a pasted row brings is taken on trust only until
            // the picture's own is known.
            priv.unconfirmedSizes[values.objID] = true
            insertedAt = index < count ? index : count
            // A paste into an empty document gives it its first column.
            if (columns === 0)
                columns = 1
            insert(insertedAt, values)
        })
    }

    function insertModelObjects(rows, startIndex) {
        for (var k = 0; k < rows.length; ++k)
            insertModelObject(rows[k], startIndex + k)
    }

    function setRect(indexes, rect, roleName) {
        var undoFunctions = []
        var redoFunctions = []
        for (var k = indexes.length - 1; k >= 0; --k) {
            var index = indexes[k]
            var current = get(index)[roleName]
            if (current === undefined || current === null)
                continue
            if (current.x === rect.x && current.y === rect.y
                    && current.width === rect.width && current.height === rect.height) {
                console.log("Error Could not Set Rect: " + roleName)
                continue
            }
            (function(index, old) {
                undoFunctions.push(function() {
                    priv.quietly(function() {
                        setRectRole(index, roleName, old)
                        updateFrameClippingRect(index)
                    })
                })
                redoFunctions.push(function() {
                    priv.quietly(function() {
                        var value = FrameRows.rect(get(index)[roleName])
                        if (rect.x !== -1)
                            value.x = rect.x
                        if (rect.y !== -1)
                            value.y = rect.y
                        if (rect.width !== -1)
                            value.width = rect.width
                        if (rect.height !== -1)
                            value.height = rect.height
                        setRectRole(index, roleName, value)
                        updateFrameClippingRect(index)
                    })
                })
            })(index, FrameRows.rect(current))
        }
        if (undoStack) {
            undoStack.pushArray(qsTr("FrameSet"), undoFunctions, redoFunctions)
        } else {
            for (var i = 0; i < redoFunctions.length; ++i)
                redoFunctions[i]()
        }
    }

    function setColumns(column) {
        if (powerOftwo && validColumns.length > 0 && validColumns.indexOf(column) < 0) {
            var snapped
            var i
            if (column < columns) {
                for (i = validColumns.length - 1; i >= 0; --i) {
                    if (validColumns[i] < column) {
                        snapped = validColumns[i]
                        break
                    }
                }
            } else {
                for (i = 0; i < validColumns.length; ++i) {
                    if (validColumns[i] > column) {
                        snapped = validColumns[i]
                        break
                    }
                }
            }
            if (snapped === undefined) {
                reportInvaildColumnError(column)
                return false
            }
            column = snapped
        }
        if (column === undefined || column === columns)
            return false
        if (privateAddColumnToUndo) {
            var before = columns
            var after = column
            priv.record(qsTr("Set Columns To ") + column, function() {
                columns = before
            }, function() {
                columns = after
            })
        } else {
            columns = column
        }
        return true
    }

    function setPowerOfTwo(on) {
        var wasOn = powerOftwo
        privateAddColumnToUndo = false
        // What is owed back is counted from the moment the switch went on.
        if (on && !wasOn)
            privateDeltaFromPowerOfTwo = 0
        powerOftwo = on
        if (!on) {
            if (privateDeltaFromPowerOfTwo !== 0) {
                columns += privateDeltaFromPowerOfTwo
                privateDeltaFromPowerOfTwo = 0
            }
            validColumns = []
        }
        if (overideLargestFrameSize && powerOftwo) {
            var result = Utils.canDoPowerOfTwo(count, cellWidth, cellHeight)
            if (!result.canDo) {
                validColumns = []
                // Refused: the switch is left as it was.
                powerOftwo = wasOn
                privateAddColumnToUndo = true
                return false
            }
            privateDeltaFromPowerOfTwo += columns - result.columns
            columns = result.columns
            validColumns = result.validColumns
            updateCellWidth(result.cellWidth)
            updateCellHeight(result.cellHeight)
        } else if (overideLargestFrameSize) {
            updateCellWidth(cellWidth)
            updateCellHeight(cellHeight)
        } else {
            updatelargestFrame()
        }
        modelChanged()
        privateAddColumnToUndo = true
        return true
    }

    function updateCellSize(newValue, oldValue, largest, multiplier) {
        if (powerOftwo) {
            // No frames means no multiple: the cell itself is rounded up.
            var times = multiplier > 0 ? multiplier : 1
            var value = Math.ceil(Utils.getNextPowerOfTwo(newValue * times) / times)
            return { value: value, vaild: !(value === oldValue || value < largest) }
        }
        if (overideLargestFrameSize)
            return { value: newValue, vaild: !(newValue <= 0 || newValue < largest) }
        if (oldValue !== largest) {
            updatelargestFrame()
            modelChanged()
            return { value: 0, vaild: true }
        }
        return { value: oldValue, vaild: false }
    }

    function updateCellWidth(width) {
        var largest = largestFrameSize.width < 0 ? 0 : largestFrameSize.width
        var answer = updateCellSize(width, cellWidth, largest, columns)
        if (answer.vaild && (powerOftwo || overideLargestFrameSize)) {
            cellWidth = answer.value
            updateCanvasSize()
            modelChanged()
        }
        return answer.vaild
    }

    function updateCellHeight(height) {
        var largest = largestFrameSize.height < 0 ? 0 : largestFrameSize.height
        var answer = updateCellSize(height, cellHeight, largest, rows)
        if (answer.vaild && (powerOftwo || overideLargestFrameSize)) {
            cellHeight = answer.value
            updateCanvasSize()
            modelChanged()
        }
        return answer.vaild
    }

    function resetToDefaults() {
        powerOftwo = false
        privateDeltaFromPowerOfTwo = 0
        overideLargestFrameSize = false
        priv.unconfirmedSizes = {}
        clear()
        updatelargestFrame()
        modelChanged()
    }

    function reportInvaildColumnError(column) {
        priv.raiseError(qsTr("Invaild Column From Keep Power"),
                        qsTr("Column ") + column
                        + qsTr(" is not valid with Keep Power Of Two enabled. Please disable Keep Power Of Two. "))
    }

    // --- maintenance ---

    // Whether the row with this id and image size waits for its picture's
    // size: it has the placeholder, or it was inserted with a size of its
    // own that the picture has not confirmed yet.
    function needsImageSize(objID, size) {
        return FrameRows.isPlaceholderSize(size) || priv.unconfirmedSizes[objID] === true
    }

    function updateImageSize(index, size) {
        if (index < 0 || index >= count)
            return
        var row = get(index)
        // The row's frame entry holds its rectangles and sizes: they are
        // read there, not through the model's roles.
        var known = json.length === count ? json[index] : undefined
        var current = known !== undefined && known.id === row.objID ? known : FrameRows.frameEntry(row)
        var values = { imageSize: Qt.size(size.width, size.height) }
        var placeholder = FrameRows.isPlaceholderSize(current.imageSize)
        var unconfirmed = priv.unconfirmedSizes[current.id] === true
        if (unconfirmed)
            delete priv.unconfirmedSizes[current.id]
        var add = placeholder ? row.addRect : undefined
        if (placeholder && add !== undefined && add !== null) {
            var width = add.width === -1 ? size.width : add.width
            var height = add.height === -1 ? size.height : add.height
            values.frameRect = Qt.rect(current.frameRect.x, current.frameRect.y, width, height)
            values.imageSheetClippingRect = Qt.rect(current.imageSheetClippingRect.x,
                                                    current.imageSheetClippingRect.y, width, height)
            values.imageTrimRect = Qt.rect(current.imageTrimRect.x, current.imageTrimRect.y,
                                           width, height)
        } else if (placeholder || unconfirmed) {
            // A row that came with rectangles of its own (pasted, or put
            // back before it had its size) keeps them, but only inside the
            // picture it turned out to have.
            var fitted = FrameRows.fittedRects(current.imageSheetClippingRect,
                                               current.imageTrimRect,
                                               current.imageClippingRect, size)
            if (fitted !== null) {
                values.frameRect = fitted.frameRect
                values.imageSheetClippingRect = fitted.imageSheetClippingRect
                values.imageClippingRect = fitted.imageClippingRect
                values.imageTrimRect = fitted.imageTrimRect
            }
        }
        var entry = FrameRows.entry(current.source, current.id,
                                    values.frameRect || current.frameRect, values.imageSize,
                                    values.imageSheetClippingRect || current.imageSheetClippingRect,
                                    values.imageClippingRect || current.imageClippingRect,
                                    values.imageTrimRect || current.imageTrimRect)
        var reactions = priv.rowReactions
        priv.withEntry(index, entry, function() { set(index, values) })
        // The reaction to the change has announced it already; a size that
        // changed nothing is announced here.
        if (priv.rowReactions === reactions)
            modelChanged()
    }

    function updateFrameClippingRect(index) {
        var row = get(index)
        var clip = row.imageSheetClippingRect
        var trim = row.imageTrimRect
        var inner = row.imageClippingRect
        setRectRole(index, "frameRect", FrameRows.frameRectOf(clip, trim, inner))
    }

    // Rebuilds every entry; the reactions keep json current between calls.
    function updateJSON() {
        var entries = []
        for (var i = 0; i < count; ++i)
            entries.push(FrameRows.frameEntry(get(i)))
        json = entries
        priv.rescanLargest()
    }

    function updatelargestFrame() {
        if (priv.largestStale)
            priv.rescanLargest()
        var size = Qt.size(priv.largestWidth, priv.largestHeight)
        if (count === 0)
            size = Qt.size(-1, -1)
        if (powerOftwo) {
            var width = overideLargestFrameSize ? cellWidth : size.width
            var height = overideLargestFrameSize ? cellHeight : size.height
            var result = Utils.canDoPowerOfTwo(count, width, height)
            // The allowed counts follow every layout found, also one that
            // happens to keep the current count.
            if (result.canDo)
                validColumns = result.validColumns
            if (result.canDo && result.columns !== columns) {
                // A count that the layout allows is kept, and so nothing is
                // owed back; a count it changes is owed back on switching
                // Keep Power of Two off, on top of what was owed before.
                if (result.validColumns.indexOf(columns) >= 0) {
                    result = Utils.canPowerOfTwoWithColumn(count, width, height, columns)
                } else {
                    privateDeltaFromPowerOfTwo += columns - result.columns
                    columns = result.columns
                }
            }
            if (result.canDo) {
                size = Qt.size(result.cellWidth, result.cellHeight)
            } else {
                powerOftwo = false
                if (count > 0)
                    priv.raiseError(qsTr("Power Of Two is Not Achievable"),
                                    qsTr("Could not disribute padding and keep final sheet a power of two. Please see padding options on sheet export"))
            }
        }
        largestFrameSize = size
        if (!overideLargestFrameSize) {
            cellWidth = Math.ceil(size.width < 0 ? 0 : size.width)
            cellHeight = Math.ceil(size.height < 0 ? 0 : size.height)
        }
        updateCanvasSize()
        priv.laidOutCount = count
        priv.laidOutColumns = columns
    }

    function updateCanvasSize() {
        var width = Math.max(columns * cellWidth + widthPadding, 0)
        var height = Math.max(priv.rowCount() * cellHeight + heightPadding, 0)
        if (width === 0 && height === 0)
            powerOftwo = false
        canvasSize = Qt.size(width, height)
    }

    // The frame entries, current at the time of the call.
    function frameEntries() {
        return json.slice()
    }
}
