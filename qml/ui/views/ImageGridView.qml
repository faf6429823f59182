import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../framerows.js" as FrameRows
import "../custom"

// The frame grid: the document's frames over a checkerboard, with drag
// reordering, zoom, trimming, the launch of slicing and importing, and the
// actions of the document and its context menu.
//
// The selection (an ordered list of frame ids, GridSelection) and the
// clipboard (GridClipboard) are parts of their own; the grid forwards the
// functions and properties others call on it.
ImageGridViewForm {
    id: gridView
    objectName: "documentView"

    // Handed in by the owner: the main window (dark mode, settings, error
    // records, import progress), its progress and slice dialogs, and the
    // controller.
    property var mainWindow: null
    property var importProgressDialog: null
    // Makes the progress dialog when it is not made yet (see ImportPacing).
    property var makeImportProgressDialog: null
    property var frameSliceDialog: null
    property var controller: TW

    readonly property bool dark: mainWindow ? mainWindow.isdarkMode === true : false
    readonly property var appSettings: mainWindow ? mainWindow.settings : null

    readonly property var viewModel: baseGrid.tileModel
    readonly property var model: baseGrid.visualModel
    readonly property var undoMangerStack: baseGrid.undoManager
    readonly property var repeaterGrid: baseGrid.repeater
    readonly property var view: baseGrid
    // Index of the frame the preview shows (it carries the outline).
    property int currentPreviewIndex: -1
    property alias privateImportObjct: privateImportObjct
    readonly property var canvasBackground: checker

    readonly property int columns: viewModel.columns
    readonly property int rows: viewModel.rows
    readonly property real cellWidth: viewModel.cellWidth
    readonly property real cellHeight: viewModel.cellHeight
    readonly property int frameCount: viewModel.count
    readonly property bool hasFrames: frameCount > 0

    property real scaleFactor: 1
    property real minScaleFactor: 0.01
    property real maxScaleFactor: 10
    // Size of the area the grid view lies in (the flickable's), and the
    // scroll position of that area over the grid view.
    property real availableWidth: 0
    property real availableHeight: 0
    property real viewX: 0
    property real viewY: 0
    property int canvasPadding: 50

    property alias currentlySelectedItems: selection.currentlySelectedItems
    property alias lastClicked: selection.lastClicked
    readonly property int selectedItemCount: selection.selectedItemCount
    readonly property bool isSelectedItems: selection.isSelectedItems
    property alias hasCopy: clipboard.hasCopy

    readonly property bool importRunning: privateImportObjct.busy
    // Rows added without a size wait for it (BaseImageGridView).
    readonly property bool sizesLoading: baseGrid.sizesLoading
    // Id of the frame whose drag has the "Move" group open, null otherwise.
    property var dragGroupOwner: null
    readonly property bool dragInProgress: dragGroupOwner !== null
    readonly property bool documentBusy: importRunning || dragInProgress
    readonly property bool fileDragActive: imageDropArea.containsDrag

    property color highlightColor: (appSettings && appSettings.highlightColor !== undefined)
                                   ? appSettings.highlightColor : "#2a82da"

    // What trims the frames (the program's trimmer).
    property var frameTrimmer: (typeof trimmer !== "undefined") ? trimmer : null

    // Clipboard limits: text from any program lands here.
    readonly property int maxClipboardLength: clipboard.maxClipboardLength
    readonly property int maxPastedRows: clipboard.maxPastedRows
    readonly property int maxFrameSide: FrameRows.maxSide

    property alias zoomInAction: zoomIn
    property alias zoomOutAction: zoomOut
    property alias selectAllAction: selectAll
    property alias undoAction: undoAction
    property alias redoAction: redoAction
    property alias copyAction: copyAction
    property alias cutAction: cutAction
    property alias pasteAction: pasteAction
    property alias sliceAction: sliceAction
    property alias trimFramesKeepCenteredAction: trimFramesKeepCenteredAction
    property alias deleteSelectedItemsAction: deleteSelectedItemsAction
    property alias contextMenu: contextMenu

    signal selectedItemsChanged()
    signal frameClick(int modelIndex)
    signal viewModelUpdated()
    signal viewModelCount()
    signal importedUrl(var url)

    color: dark ? "#1f1f1f" : "lightgray"
    width: (availableWidth > viewModel.canvasSize.width * scaleFactor + canvasPadding
            ? availableWidth : viewModel.canvasSize.width * scaleFactor) + canvasPadding
    height: (availableHeight > viewModel.canvasSize.height * scaleFactor + canvasPadding
             ? availableHeight : viewModel.canvasSize.height * scaleFactor) + canvasPadding
    focus: true

    canvasFrame.width: viewModel.canvasSize.width * scaleFactor + 10
    canvasFrame.height: viewModel.canvasSize.height * scaleFactor + 10
    canvasFrame.color: dark ? "white" : "black"
    canvasFrame.visible: hasFrames
    checker.squareSize: Math.max(1, Math.round(42 * scaleFactor))
    checker.primaryColor: (appSettings && appSettings.primaryTileColor !== undefined)
                          ? appSettings.primaryTileColor : "Gainsboro"
    checker.secondaryColor: (appSettings && appSettings.secondaryTileColor !== undefined)
                            ? appSettings.secondaryTileColor : "White"

    baseGrid.view: gridView
    baseGrid.previewIndex: currentPreviewIndex
    baseGrid.scaleFactor: scaleFactor
    baseGrid.animateMoves: state !== "scaling"
    baseGrid.dragEnabled: !importRunning
    baseGrid.controller: privateImportObjct.controller
    baseGrid.viewport: availableWidth > 0 && availableHeight > 0
                       ? Qt.rect(viewX - baseGrid.x, viewY - baseGrid.y, availableWidth,
                                 availableHeight)
                       : Qt.rect(0, 0, 0, 0)
    Connections {
        target: gridView.baseGrid
        function onTileImageSizeChanged(index, objID, newSize) {
            gridView.viewModel.updateImageSize(index, newSize)
            if (!privateImportObjct.frameFailed(objID, newSize))
                privateImportObjct.frameLoaded(objID)
        }
    }

    states: State {
        name: "scaling"
    }

    Timer {
        id: scalingStateReset
        interval: 1000
        repeat: false
        onTriggered: gridView.state = ""
    }

    ImportPacing {
        id: privateImportObjct
        model: gridView.viewModel
        undoManager: gridView.undoMangerStack
        dialog: gridView.importProgressDialog
        makeDialog: gridView.makeImportProgressDialog
        controller: gridView.controller
        reportProgress: function (value) {
            if (gridView.mainWindow)
                gridView.mainWindow.progressValue(value)
        }
    }

    Connections {
        target: gridView.viewModel
        function onModelChanged() {
            gridView.viewModelUpdated()
        }
        function onCountChanged() {
            gridView.viewModelCount()
        }
    }

    onImportedUrl: privateImportObjct.updateProgress(url)

    Component.onCompleted: {
        deselectAll()
        viewModel.undoStack = undoMangerStack
        forceActiveFocus()
    }

    // ---- errors ----

    function raiseError(title, description) {
        var record = { "title": title, "description": description, "suggestion": "" }
        if (mainWindow)
            mainWindow.errorEmitted(record)
        else
            console.warn("Error:", title, description)
    }

    // ---- selection ----

    GridSelection {
        id: selection
        viewModel: gridView.viewModel
        baseGrid: gridView.baseGrid
        onSelectedItemsChanged: gridView.selectedItemsChanged()
        onFrameClick: gridView.frameClick(modelIndex)
        onFocusWanted: gridView.forceActiveFocus()
    }

    function indexOfId(id) {
        return selection.indexOfId(id)
    }

    function idAt(index) {
        return selection.idAt(index)
    }

    function setSelection(ids) {
        selection.setSelection(ids)
    }

    function isSelected(id) {
        return selection.isSelected(id)
    }

    function deselectAll() {
        selection.deselectAll()
    }

    // Indexes of the selected frames that still exist, in selection order.
    function selectedIndexes() {
        return selection.selectedIndexes()
    }

    function selectAllFrames() {
        selection.selectAllFrames()
    }

    // The index after the most recently selected frame, 0 when none is.
    function getlastSelectedIndex() {
        return selection.getlastSelectedIndex()
    }

    // A click on the frame at `index` with `button` and `modifiers`.
    function clickFrame(index, button, modifiers) {
        selection.clickFrame(index, button, modifiers)
    }

    // A click beside every frame.
    function clickBeside(button) {
        selection.clickBeside(button)
    }

    function frameIndexAt(x, y) {
        var p = gridMouseArea.mapToItem(baseGrid, x, y)
        var child = baseGrid.childAt(p.x, p.y)
        if (child && child.visualIndex !== undefined && child.objID !== undefined)
            return child.visualIndex
        return -1
    }

    // ---- clipboard ----

    GridClipboard {
        id: clipboard
        model: gridView.viewModel
        undoManager: gridView.undoMangerStack
        controller: gridView.controller
        selection: selection
        busy: gridView.documentBusy
        onErrorRaised: gridView.raiseError(title, description)
    }

    function copySelected() {
        return clipboard.copySelected()
    }

    function cutSelected() {
        return clipboard.cutSelected()
    }

    // Rows rebuilt from clipboard text: { rows, missing } where missing lists
    // the files that are gone (or are not importable files).
    function parseClipboardRows(text) {
        return clipboard.parseClipboardRows(text)
    }

    function pasteClipboard() {
        return clipboard.pasteClipboard()
    }

    function deleteSelected() {
        if (documentBusy)
            return false
        var indexes = selection.selectedIndexesAscending()
        deselectAll()
        if (indexes.length === 0)
            return false
        viewModel.deleteImages(indexes)
        return true
    }

    function onDeleteKey() {
        if (!deleteSelectedItemsAction.enabled)
            return false
        deleteSelectedItemsAction.trigger()
        return true
    }

    // ---- trimming ----

    function trimFrames(perFrame) {
        // Frames still waiting for their sizes would be trimmed as 1 x 1.
        if (documentBusy || !hasFrames || sizesLoading)
            return false
        var count = viewModel.count
        var items = []
        for (var i = 0; i < count; ++i) {
            var row = viewModel.get(i)
            var clip = row.imageSheetClippingRect
            items.push(controller.imageModelItem(Qt.rect(clip.x, clip.y, clip.width, clip.height),
                                         String(row.imageFrame)))
        }
        var rects = perFrame ? frameTrimmer.extractRects(items)
                             : frameTrimmer.extractRectsPreserveLocation(items)
        if (!rects || rects.length !== count) {
            raiseError(qsTr("Could Not Trim Frames"),
                       qsTr("The trimmer answered for %1 of %2 frames; nothing was changed.")
                       .arg(rects ? rects.length : 0).arg(count))
            return false
        }
        var skipped = []
        var tooLarge = []
        undoMangerStack.beginGroup(qsTr("Trim Frames"))
        // Trimmed frames no longer fit a fixed or power-of-two cell; these
        // switches are not part of the undo step.
        if (viewModel.powerOftwo)
            viewModel.setPowerOfTwo(false)
        viewModel.overideLargestFrameSize = false
        for (var k = 0; k < count; ++k) {
            var r = rects[k]
            var frame = viewModel.get(k)
            if (!r || !(r.width > 0) || !(r.height > 0)) {
                skipped.push(k + ": " + String(frame.imageFrame))
                continue
            }
            var trim = Qt.rect(r.x, r.y, r.width, r.height)
            // The frame is the trim grown by the inner clip: it stays inside
            // its picture, and so within the largest side.
            if (!FrameRows.rectInsideImage(trim, frame.imageSize)
                    || !FrameRows.frameFitsImage(FrameRows.frameRectOf(frame.imageSheetClippingRect,
                                                                       trim,
                                                                       frame.imageClippingRect),
                                                 frame.imageSize)) {
                tooLarge.push(k + ": " + String(frame.imageFrame))
                continue
            }
            viewModel.setRect([k], trim, "imageTrimRect")
        }
        undoMangerStack.endGroup()
        if (skipped.length > 0)
            raiseError(qsTr("Could Not Trim Frames"),
                       qsTr("These frames could not be read and were left as they were:\n")
                       + skipped.join("\n"))
        if (tooLarge.length > 0)
            raiseError(qsTr("Could Not Trim Frames"),
                       qsTr("Trimmed, these frames would no longer fit their pictures; they were left as they were:\n")
                       + tooLarge.join("\n"))
        return true
    }

    // ---- zoom ----

    // Not rounded: the small steps of a touchpad's wheel add up. Only the
    // read-out rounds.
    function clampedScale(factor) {
        var f = Number(factor)
        if (!isFinite(f) || f <= minScaleFactor)
            return minScaleFactor
        if (f > maxScaleFactor)
            return maxScaleFactor
        return f
    }

    function resetScroll(factor) {
        state = "scaling"
        scaleFactor = clampedScale(factor)
        if (!scalingStateReset.running)
            scalingStateReset.start()
    }

    // Alt or Ctrl with the wheel zooms. The vertical delta counts, or the
    // horizontal one when there is none (X11 turns Alt+wheel sideways).
    function wheelZoom(angleDelta, modifiers) {
        if ((modifiers & (Qt.AltModifier | Qt.ControlModifier)) === 0)
            return false
        var delta = angleDelta.y !== 0 ? angleDelta.y : angleDelta.x
        if (delta === 0)
            return true
        resetScroll(scaleFactor + 0.05 * delta / 120)
        return true
    }

    // ---- drag reordering ----

    // One helper moves rows for the drag, its undo and its redo, so the
    // export order follows every time.
    function moveRow(from, to) {
        if (from === to || from < 0 || to < 0 || from >= viewModel.count || to >= viewModel.count)
            return
        viewModel.move(from, to, 1)
        viewModel.updateJSON()
        viewModel.modelChanged()
    }

    function dragOver(source, targetIndex) {
        if (importRunning)
            return
        var from = source.visualIndex
        if (from === targetIndex || from < 0 || targetIndex < 0)
            return
        if (dragGroupOwner !== source.objID) {
            if (dragGroupOwner !== null)
                return
            undoMangerStack.beginGroup(qsTr("Move"))
            dragGroupOwner = source.objID
        }
        var to = targetIndex
        undoMangerStack.push("Move", function () { gridView.moveRow(to, from) },
                             function () { gridView.moveRow(from, to) })
        moveRow(from, to)
    }

    // The dragged tile of source moved: its point (x, y) (its centre) lies
    // over the cell where the frame goes, when it lies at least the drop
    // inset inside that cell's edges.
    function dragMoved(source, tile, x, y) {
        // A tile let go and on its way back to its cell moves no frame.
        if (!source.dragging)
            return
        var p = tile.mapToItem(baseGrid, x, y)
        var inset = Math.min(15, Math.min(baseGrid.frameWidth, baseGrid.frameHeight) / 4)
        var index = baseGrid.cellAt(p.x, p.y, inset)
        if (index >= 0)
            dragOver(source, index)
    }

    function dragEnded(source) {
        if (dragGroupOwner === null || dragGroupOwner !== source.objID)
            return
        dragGroupOwner = null
        var before = undoMangerStack.autoCallRedo
        undoMangerStack.autoCallRedo = false
        undoMangerStack.endGroup()
        undoMangerStack.autoCallRedo = before
    }

    // ---- other operations ----

    function openFrameFolder(index) {
        if (index < 0 || index >= viewModel.count)
            return false
        var source = String(viewModel.get(index).imageFrame)
        if (source.indexOf("file:") !== 0)
            return false
        // The controller works out the folder and opens it only when it exists.
        return controller.openFrameFolder(source) === true
    }

    function importUrls(urls, insertionIndex) {
        return privateImportObjct.importUrls(urls, insertionIndex)
    }

    // The dropped URLs this grid would import ([] while an import runs).
    function supportedDrop(urls) {
        if (importRunning || !urls || urls.length === 0)
            return []
        return controller.isURLsSupported(urls)
    }

    function sliceAnim(selectedIds) {
        var ids = selectedIds !== undefined ? selectedIds : currentlySelectedItems
        var dialog = frameSliceDialog
        if (documentBusy || ids.length !== 1 || !dialog)
            return false
        var id = ids[0]
        var index = indexOfId(id)
        if (index < 0)
            return false
        var source = String(viewModel.get(index).imageFrame)
        dialog.preSliceFunction = function () {
            undoMangerStack.beginGroup(qsTr("Slice"))
        }
        dialog.sliceFunction = function (urls, rects) {
            viewModel.addImagesWithRect(urls, -1, rects)
        }
        dialog.postSliceFunction = function () {
            var at = gridView.indexOfId(id)
            if (at >= 0)
                viewModel.deleteImages([at])
            if (viewModel.columns === 1)
                viewModel.setColumns(dialog.columns)
            undoMangerStack.endGroup()
        }
        dialog.imageSource = source
        dialog.open()
        deselectAll()
        return true
    }

    function resetToDefaults() {
        deselectAll()
        lastClicked = null
        viewModel.resetToDefaults()
        undoMangerStack.clear()
    }

    // ---- input ----

    Connections {
        target: gridView.gridMouseArea
        function onClicked(mouse) {
            var index = gridView.frameIndexAt(mouse.x, mouse.y)
            if (index >= 0)
                gridView.clickFrame(index, mouse.button, mouse.modifiers)
            else
                gridView.clickBeside(mouse.button)
            if (mouse.button === Qt.RightButton && gridView.hasFrames)
                contextMenu.popup()
        }
        function onWheel(wheel) {
            wheel.accepted = gridView.wheelZoom(wheel.angleDelta, wheel.modifiers)
        }
    }

    Connections {
        target: gridView.imageDropArea
        function onEntered(drag) {
            if (!drag.hasUrls || gridView.supportedDrop(drag.urls).length === 0)
                drag.accepted = false
        }
        function onDropped(drop) {
            var supported = drop.hasUrls ? gridView.supportedDrop(drop.urls) : []
            if (supported.length === 0) {
                drop.accepted = false
                return
            }
            gridView.importUrls(supported, null)
            drop.acceptProposedAction()
        }
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace)
            onDeleteKey()
        else if (event.text === "+" || event.text === "=")
            zoomIn.trigger()
        else if (event.text === "-")
            zoomOut.trigger()
        event.accepted = false
    }

    // ---- actions ----

    Action {
        id: zoomIn
        text: qsTr("Zoom In")
        shortcut: StandardKey.ZoomIn
        enabled: gridView.scaleFactor < gridView.maxScaleFactor && gridView.hasFrames
        onTriggered: gridView.resetScroll(gridView.scaleFactor + 0.1)
    }

    Action {
        id: zoomOut
        text: qsTr("Zoom Out")
        shortcut: StandardKey.ZoomOut
        enabled: gridView.scaleFactor > gridView.minScaleFactor && gridView.hasFrames
        onTriggered: gridView.resetScroll(gridView.scaleFactor - 0.1)
    }

    Action {
        id: selectAll
        text: qsTr("Select All")
        shortcut: "Ctrl+A"
        enabled: gridView.hasFrames
        onTriggered: gridView.selectAllFrames()
    }

    Action {
        id: undoAction
        text: qsTr("Undo ") + gridView.undoMangerStack.undoText
        shortcut: StandardKey.Undo
        enabled: gridView.undoMangerStack.undoAllowed && !gridView.documentBusy
        onTriggered: {
            gridView.undoMangerStack.undo()
            gridView.deselectAll()
        }
    }

    Action {
        id: redoAction
        text: qsTr("Redo ") + gridView.undoMangerStack.redoText
        shortcut: "Ctrl+Shift+Z"
        enabled: gridView.undoMangerStack.redoAllowed && !gridView.documentBusy
        onTriggered: {
            gridView.undoMangerStack.redo()
            gridView.deselectAll()
        }
    }

    Action {
        id: copyAction
        text: qsTr("Copy")
        shortcut: StandardKey.Copy
        enabled: gridView.isSelectedItems
        onTriggered: gridView.copySelected()
    }

    Action {
        id: cutAction
        text: qsTr("Cut")
        shortcut: StandardKey.Cut
        enabled: gridView.isSelectedItems && !gridView.documentBusy
        onTriggered: gridView.cutSelected()
    }

    Action {
        id: pasteAction
        text: qsTr("Paste")
        shortcut: StandardKey.Paste
        enabled: gridView.hasCopy && !gridView.documentBusy
        onTriggered: gridView.pasteClipboard()
    }

    Action {
        id: sliceAction
        text: qsTr("Slice Frame")
        shortcut: "Ctrl+K"
        enabled: gridView.selectedItemCount === 1 && !gridView.documentBusy
        onTriggered: gridView.sliceAnim(gridView.currentlySelectedItems)
    }

    Action {
        id: trimFramesKeepCenteredAction
        text: qsTr("Trim Extra Alpha")
        shortcut: "Ctrl+T"
        enabled: gridView.hasFrames && !gridView.documentBusy && !gridView.sizesLoading
        onTriggered: gridView.trimFrames(false)
    }

    Action {
        id: deleteSelectedItemsAction
        text: qsTr("Delete Selected Frame(s) ")
        shortcut: "Backspace"
        enabled: gridView.isSelectedItems && !gridView.documentBusy
        onTriggered: gridView.deleteSelected()
    }

    TWEntriesMenu {
        id: contextMenu
        objectName: "gridContextMenu"
        entries: contextMenuEntries
    }

    Component {
        id: contextMenuEntries
        TWMenuEntries {
            GridMenuItem {
                command: deleteSelectedItemsAction
                text: qsTr("Delete Frame(s)")
            }
            GridMenuItem { command: sliceAction }
            GridMenuItem { command: trimFramesKeepCenteredAction }
            MenuSeparator {}
            GridMenuItem { command: cutAction }
            GridMenuItem { command: copyAction }
            GridMenuItem { command: pasteAction }
            MenuSeparator {}
            GridMenuItem { command: undoAction }
            GridMenuItem { command: redoAction }
            MenuSeparator {}
            GridMenuItem { command: selectAll }
        }
    }
}
