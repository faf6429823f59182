import QtQuick 2.15
import QtQml.Models 2.15
import "../.."
import "../../framerows.js" as FrameRows

// The cells of the document: a grid of one TileFrame per row of the frame
// model, with the document's model and undo manager.
//
// Only the tiles whose cells meet the viewport take part in rendering: the
// grid works out the cells on screen from the viewport and the cell size and
// flags just those tiles (inView), so scrolling, zooming or a column change
// touches the tiles on screen, not every tile of the document.
Grid {
    id: base

    property var view: null
    property real scaleFactor: 1
    property bool animateMoves: true
    property int previewIndex: -1
    property var selectionMap: ({})
    property bool dragEnabled: true
    // The part of the grid on screen, in the grid's coordinates; an empty
    // rectangle shows every tile.
    property rect viewport: Qt.rect(0, 0, 0, 0)
    // Loads a frame's image into the provider's cache (loadFrameImage).
    property var controller: null
    // The size of a cell on screen. It follows the model's cell size while
    // there are frames and keeps its value while there are none: there is
    // no cell to size then, and the frames a removal of every frame is
    // dropping need not each follow a size of 0 first.
    readonly property int frameWidth: frameSize.width
    readonly property int frameHeight: frameSize.height
    property size frameSize: Qt.size(0, 0)

    function updateFrameSize() {
        if (mainModel.count === 0)
            return
        var size = Qt.size(Math.floor(mainModel.cellWidth * scaleFactor),
                           Math.floor(mainModel.cellHeight * scaleFactor))
        if (size.width !== frameSize.width || size.height !== frameSize.height)
            frameSize = size
    }

    onScaleFactorChanged: updateFrameSize()
    // The tiles flagged inView.
    property var shownTiles: []
    property int shownStamp: 0
    property alias undoManager: uManager
    property alias undoStack: uManager
    property alias tileModel: mainModel
    property alias visualModel: visualModel
    property alias repeater: repeater

    signal tileImageSizeChanged(int index, var objID, size newSize)

    columns: mainModel.columns > 0 ? mainModel.columns : 1
    spacing: 0

    // Flags the tiles whose cells meet the viewport, and unflags the others
    // that were flagged: work in proportion to the cells on screen.
    function refreshShown() {
        var stamp = shownStamp + 1
        shownStamp = stamp
        var count = repeater.count
        var cols = columns
        var next = []
        if (count > 0) {
            var whole = !(viewport.width > 0 && viewport.height > 0 && frameWidth > 0
                          && frameHeight > 0)
            var rowCount = Math.ceil(count / cols)
            var c0 = whole ? 0 : Math.max(0, Math.floor(viewport.x / frameWidth))
            var c1 = whole ? cols - 1
                           : Math.min(cols - 1, Math.floor((viewport.x + viewport.width) / frameWidth))
            var r0 = whole ? 0 : Math.max(0, Math.floor(viewport.y / frameHeight))
            var r1 = whole ? rowCount - 1
                           : Math.min(rowCount - 1,
                                      Math.floor((viewport.y + viewport.height) / frameHeight))
            for (var r = r0; r <= r1; ++r) {
                for (var c = c0; c <= c1; ++c) {
                    var item = repeater.itemAt(r * cols + c)
                    if (!item)
                        continue
                    item.shownStamp = stamp
                    item.inView = true
                    next.push(item)
                }
            }
        }
        for (var k = 0; k < shownTiles.length; ++k) {
            var old = shownTiles[k]
            if (old && old.shownStamp !== stamp)
                old.inView = false
        }
        shownTiles = next
    }

    // Whether the cell at index meets the viewport now.
    function cellShown(index) {
        if (!(viewport.width > 0 && viewport.height > 0 && frameWidth > 0 && frameHeight > 0))
            return true
        var x = (index % columns) * frameWidth
        var y = Math.floor(index / columns) * frameHeight
        return x + frameWidth > viewport.x && x <= viewport.x + viewport.width
                && y + frameHeight > viewport.y && y <= viewport.y + viewport.height
    }

    // The index of the frame whose cell holds the point (x, y) of the grid
    // at least inset inside its edges, -1 when there is none. Cells are
    // where the frames go, also while they glide there.
    function cellAt(x, y, inset) {
        if (repeater.count === 0 || !(frameWidth > 0 && frameHeight > 0))
            return -1
        var c = Math.floor(x / frameWidth)
        var r = Math.floor(y / frameHeight)
        if (c < 0 || c >= columns || r < 0)
            return -1
        var index = r * columns + c
        if (index >= repeater.count)
            return -1
        var dx = x - c * frameWidth
        var dy = y - r * frameHeight
        if (dx < inset || dx >= frameWidth - inset || dy < inset || dy >= frameHeight - inset)
            return -1
        return index
    }

    // A new tile is shown at once when its cell is on screen; the pass
    // scheduled beside it settles the tiles its arrival moved.
    function tileAdded(index, item) {
        if (item && cellShown(index)) {
            item.inView = true
            item.shownStamp = shownStamp
            shownTiles.push(item)
        }
        scheduleShown()
    }

    // One pass however many changes ask for it (a removal of many frames
    // asks once per frame).
    property bool shownScheduled: false

    function scheduleShown() {
        if (shownScheduled)
            return
        shownScheduled = true
        Qt.callLater(base.refreshShownLater)
    }

    function refreshShownLater() {
        shownScheduled = false
        refreshShown()
    }

    // A frame's tile reports the size of its image once it has loaded it,
    // but a frame off screen has no tile, and one scrolled away while its
    // image loads loses it. So rows added without a size (the placeholder
    // 1 x 1: a slice, a row put back before it had been sized), and pasted
    // rows, whose size is the clipboard's word for it, get it here:
    // the controller's frame sizer loads their images into the provider's
    // cache off the GUI thread, and each size is handed on as their tile
    // would report it (the provider's failure image is 8 x 8). While rows
    // wait for their sizes, sizesLoading is true: their rectangles are not
    // final yet, and what cuts frames from them (exports, trimming) waits.
    // Rows waiting for their sizes, { objID, index } by image id.
    property var unsizedRows: ({})
    property int unsizedCount: 0
    readonly property bool sizesLoading: unsizedCount > 0
    // The sizer's runs that have results to come: ticket -> ids left.
    property var sizingRuns: ({})

    function rowsAdded(first, last) {
        if (controller === null)
            return
        // The frame entries, once the model has taken the rows in, tell the
        // sized rows (an import's, a redone one's) without reading the rows.
        var entries = mainModel.json.length === mainModel.count ? mainModel.json : null
        var ids = []
        for (var i = first; i <= last; ++i) {
            var entry = entries !== null ? entries[i] : FrameRows.frameEntry(mainModel.get(i))
            if (!mainModel.needsImageSize(entry.id, entry.imageSize))
                continue
            var id = String(entry.source)
            var waiting = unsizedRows[id]
            if (waiting === undefined) {
                waiting = []
                unsizedRows[id] = waiting
                ids.push(id)
            }
            waiting.push({ objID: entry.id, index: i })
            unsizedCount++
        }
        if (ids.length > 0)
            sizingRuns[controller.preloadFrameSizes(ids)] = ids.length
    }

    // The sizer has loaded the image of id (an invalid size: it could not).
    function sizeLoaded(ticket, id, size) {
        var left = sizingRuns[ticket]
        if (left === undefined)
            return
        if (left <= 1)
            delete sizingRuns[ticket]
        else
            sizingRuns[ticket] = left - 1
        var waiting = unsizedRows[id]
        if (waiting === undefined)
            return
        delete unsizedRows[id]
        var reported = size && size.width > 0 && size.height > 0 ? Qt.size(size.width, size.height)
                                                                  : Qt.size(8, 8)
        for (var k = 0; k < waiting.length; ++k) {
            var index = mainModel.indexOfId(waiting[k].objID, waiting[k].index)
            // Gone meanwhile, or sized by its tile.
            if (index >= 0 && mainModel.needsImageSize(waiting[k].objID,
                                                       mainModel.get(index).imageSize))
                tileImageSizeChanged(index, waiting[k].objID, reported)
        }
        unsizedCount -= waiting.length
    }

    // The document is empty: no row waits for its size any longer.
    function forgetUnsizedRows() {
        if (unsizedCount === 0)
            return
        if (controller !== null)
            controller.cancelFrameSizes()
        unsizedRows = {}
        sizingRuns = {}
        unsizedCount = 0
    }

    Connections {
        target: base.controller
        ignoreUnknownSignals: true
        function onFrameImageLoaded(ticket, id, size) {
            base.sizeLoaded(ticket, id, size)
        }
    }

    onViewportChanged: scheduleShown()
    onFrameWidthChanged: scheduleShown()
    onFrameHeightChanged: scheduleShown()
    onColumnsChanged: scheduleShown()

    Connections {
        target: mainModel
        function onCellWidthChanged() {
            base.updateFrameSize()
        }
        function onCellHeightChanged() {
            base.updateFrameSize()
        }
        function onCountChanged() {
            base.updateFrameSize()
            if (mainModel.count === 0)
                base.forgetUnsizedRows()
        }
        function onRowsMoved() {
            base.scheduleShown()
        }
        function onRowsInserted(parent, first, last) {
            base.rowsAdded(first, last)
        }
        // One pass for a run of removed frames, not one per frame.
        function onRowsRemoved() {
            base.scheduleShown()
        }
    }

    function rectOf(value) {
        if (value === undefined || value === null)
            return Qt.rect(0, 0, 0, 0)
        return Qt.rect(Number(value.x), Number(value.y), Number(value.width), Number(value.height))
    }

    UndoManager {
        id: uManager
        visible: false
    }

    ImageTileModel {
        id: mainModel
        sizesLoading: base.sizesLoading
    }

    move: Transition {
        enabled: base.animateMoves
        NumberAnimation {
            properties: "x,y"
            easing.type: Easing.OutQuad
        }
    }

    // What a frame on screen shows, one component for every frame.
    Component {
        id: frameContents
        TileFrameContents {}
    }

    Repeater {
        id: repeater
        onItemAdded: base.tileAdded(index, item)
        model: DelegateModel {
            id: visualModel
            model: mainModel
            delegate: TileFrame {
                id: frameDelegate
                view: base.view
                contents: frameContents
                visualIndex: DelegateModel.itemsIndex
                frameWidth: base.frameWidth
                frameHeight: base.frameHeight
                scaleFactor: base.scaleFactor
                objID: model.objID
                imageSource: model.imageFrame
                // Read only while the frame has its contents (on screen or
                // dragged): a frame off screen costs no conversions.
                trimRect: shown ? FrameRows.shownTrimRect(model.imageTrimRect,
                                                          model.imageSheetClippingRect)
                                : Qt.rect(0, 0, 0, 0)
                imageRect: shown ? base.rectOf(model.imageSheetClippingRect) : Qt.rect(0, 0, 0, 0)
                frameRect: shown ? base.rectOf(model.frameRect) : Qt.rect(0, 0, 0, 0)
                // Only tiles on screen follow the selection, so selecting
                // every frame touches the tiles on screen (the binding reads
                // the selection only while inView or dragging).
                isHighlighted: shown && base.selectionMap[model.objID] === true
                // Tiles off screen do not follow the preview's frame (which
                // changes at the playback rate): the binding reads inView only.
                isOutlined: inView && DelegateModel.itemsIndex === base.previewIndex
                dragEnabled: base.dragEnabled
                onTileImageSizeChanged: base.tileImageSizeChanged(frameDelegate.visualIndex,
                                                                  frameDelegate.objID, newSize)
            }
        }
    }
}
