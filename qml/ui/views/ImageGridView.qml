import QtQuick 2.15
import QtQuick.Controls 2.15

// The frame grid: the document's frames over a checkerboard, with selection,
// clipboard, drag reordering, zoom, trimming, and the launch of slicing and
// importing.
//
// The selection is an ordered list of frame ids (currentlySelectedItems, in
// the order of selection); tiles show their highlight by membership, so no
// tile is referenced across edits.
ImageGridViewForm {
    id: gridView
    objectName: "documentView"

    readonly property bool dark: (typeof qApp !== "undefined" && qApp) ? qApp.isdarkMode === true
                                                                      : false
    readonly property var appSettings: (typeof qApp !== "undefined" && qApp) ? qApp.settings : null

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

    property var currentlySelectedItems: []
    property var lastClicked: null
    readonly property int selectedItemCount: currentlySelectedItems.length
    readonly property bool isSelectedItems: selectedItemCount > 0
    property bool hasCopy: false

    readonly property bool importRunning: privateImportObjct.busy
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
    readonly property int maxClipboardLength: 8 * 1024 * 1024
    readonly property int maxPastedRows: 10000
    readonly property int maxFrameSide: 65535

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
    baseGrid.pacing: privateImportObjct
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
        dialog: (typeof progressDialog !== "undefined") ? progressDialog : null
        controller: (typeof TW !== "undefined") ? TW : null
        releaseTile: function (objID, index) {
            gridView.baseGrid.releaseTile(objID, index)
        }
        reportProgress: function (value) {
            if (typeof qApp !== "undefined" && qApp)
                qApp.progressValue(value)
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
        if (typeof qApp !== "undefined" && qApp)
            qApp.errorEmitted(record)
        else
            console.warn("Error:", title, description)
    }

    // ---- selection ----

    function indexOfId(id) {
        for (var i = 0; i < viewModel.count; ++i) {
            if (viewModel.get(i).objID === id)
                return i
        }
        return -1
    }

    function idAt(index) {
        return (index >= 0 && index < viewModel.count) ? viewModel.get(index).objID : null
    }

    function setSelection(ids) {
        var map = {}
        for (var i = 0; i < ids.length; ++i)
            map[ids[i]] = true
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
        var positions = {}
        for (var i = 0; i < viewModel.count; ++i)
            positions[viewModel.get(i).objID] = i
        var result = []
        for (var k = 0; k < currentlySelectedItems.length; ++k) {
            var index = positions[currentlySelectedItems[k]]
            if (index !== undefined)
                result.push(index)
        }
        return result
    }

    function selectAllFrames() {
        var ids = currentlySelectedItems.slice()
        for (var i = 0; i < viewModel.count; ++i) {
            var id = viewModel.get(i).objID
            if (!isSelected(id))
                ids.push(id)
        }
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
        forceActiveFocus()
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
        forceActiveFocus()
        if (button === Qt.LeftButton) {
            deselectAll()
            selectedItemsChanged()
        }
    }

    function frameIndexAt(x, y) {
        var p = gridMouseArea.mapToItem(baseGrid, x, y)
        var child = baseGrid.childAt(p.x, p.y)
        if (child && child.visualIndex !== undefined && child.objID !== undefined)
            return child.visualIndex
        return -1
    }

    // ---- clipboard ----

    function rectObject(r) {
        return { "x": Number(r.x), "y": Number(r.y), "width": Number(r.width),
                 "height": Number(r.height) }
    }

    function rowObject(index) {
        var row = viewModel.get(index)
        return {
            "name": row.name,
            "colorCode": row.colorCode,
            "imageFrame": String(row.imageFrame),
            "objID": row.objID,
            "frameRect": rectObject(row.frameRect),
            "imageSize": { "width": Number(row.imageSize.width),
                           "height": Number(row.imageSize.height) },
            "imageSheetClippingRect": rectObject(row.imageSheetClippingRect),
            "imageClippingRect": rectObject(row.imageClippingRect),
            "imageTrimRect": rectObject(row.imageTrimRect)
        }
    }

    function copySelected() {
        var indexes = selectedIndexes()
        if (indexes.length === 0)
            return false
        var rows = []
        for (var i = 0; i < indexes.length; ++i)
            rows.push(rowObject(indexes[i]))
        TW.setClipboardText(JSON.stringify(rows))
        hasCopy = true
        return true
    }

    function cutSelected() {
        var indexes = selectedIndexes()
        if (indexes.length === 0 || documentBusy)
            return false
        copySelected()
        deselectAll()
        indexes.sort(function (a, b) { return a - b })
        viewModel.deleteImages(indexes)
        return true
    }

    function deleteSelected() {
        if (documentBusy)
            return false
        var indexes = selectedIndexes()
        deselectAll()
        if (indexes.length === 0)
            return false
        indexes.sort(function (a, b) { return a - b })
        viewModel.deleteImages(indexes)
        return true
    }

    function onDeleteKey() {
        if (!deleteSelectedItemsAction.enabled)
            return false
        deleteSelectedItemsAction.trigger()
        return true
    }

    function isFiniteNumber(value) {
        return typeof value === "number" && isFinite(value)
    }

    // A rectangle of the clipboard form, or null; `allowEmpty` for the inner
    // clip, which is (0, 0, 0, 0) on every frame.
    function checkedRect(value, allowEmpty) {
        if (value === null || typeof value !== "object" || Array.isArray(value))
            return null
        var x = value.x, y = value.y, w = value.width, h = value.height
        if (!isFiniteNumber(x) || !isFiniteNumber(y) || !isFiniteNumber(w) || !isFiniteNumber(h))
            return null
        if (x < 0 || y < 0 || w > maxFrameSide || h > maxFrameSide)
            return null
        if (allowEmpty ? (w < 0 || h < 0) : (w <= 0 || h <= 0))
            return null
        return { "x": x, "y": y, "width": w, "height": h }
    }

    function checkedSize(value) {
        if (value === null || typeof value !== "object" || Array.isArray(value))
            return null
        var w = value.width, h = value.height
        if (!isFiniteNumber(w) || !isFiniteNumber(h) || w <= 0 || h <= 0
                || w > maxFrameSide || h > maxFrameSide)
            return null
        return { "width": w, "height": h }
    }

    // Whether a rectangle lies inside the frame's source image. A size of
    // (1, 1) is the placeholder of a frame copied before its image loaded:
    // then the edges are only kept within the largest frame side.
    function rectInsideImage(rect, size) {
        var placeholder = size.width === 1 && size.height === 1
        var right = placeholder ? maxFrameSide : size.width
        var bottom = placeholder ? maxFrameSide : size.height
        return rect.x + rect.width <= right && rect.y + rect.height <= bottom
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
            var entry = parsed[i]
            if (entry === null || typeof entry !== "object" || Array.isArray(entry))
                continue
            if (typeof entry.imageFrame !== "string" || entry.imageFrame.indexOf("file:") !== 0)
                continue
            var row = {
                "name": "Green",
                "colorCode": "green",
                "imageFrame": entry.imageFrame,
                "objID": 0,
                "frameRect": checkedRect(entry.frameRect, false),
                "imageSize": checkedSize(entry.imageSize),
                "imageSheetClippingRect": checkedRect(entry.imageSheetClippingRect, false),
                "imageClippingRect": checkedRect(entry.imageClippingRect, true),
                "imageTrimRect": checkedRect(entry.imageTrimRect, false)
            }
            if (row.frameRect === null || row.imageSize === null
                    || row.imageSheetClippingRect === null || row.imageClippingRect === null
                    || row.imageTrimRect === null)
                continue
            if (!rectInsideImage(row.imageSheetClippingRect, row.imageSize)
                    || !rectInsideImage(row.imageTrimRect, row.imageSize))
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
        var supported = TW.isURLsSupported(urls)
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
        if (documentBusy)
            return false
        var parsed = parseClipboardRows(TW.getClipboardText())
        if (parsed.missing.length > 0)
            raiseError(qsTr("Some Frames Were Not Pasted"),
                       qsTr("These files are missing or cannot be imported:\n")
                       + parsed.missing.join("\n"))
        if (parsed.rows.length === 0)
            return false
        var at = getlastSelectedIndex()
        undoMangerStack.beginGroup(qsTr("Paste"))
        viewModel.insertModelObjects(parsed.rows, at)
        undoMangerStack.endGroup()
        return true
    }

    // ---- trimming ----

    function trimFrames(perFrame) {
        if (documentBusy || !hasFrames)
            return false
        var count = viewModel.count
        var items = []
        for (var i = 0; i < count; ++i) {
            var row = viewModel.get(i)
            var clip = row.imageSheetClippingRect
            items.push(TW.imageModelItem(Qt.rect(clip.x, clip.y, clip.width, clip.height),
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
        undoMangerStack.beginGroup(qsTr("Trim Frames"))
        // Trimmed frames no longer fit a fixed or power-of-two cell; these
        // switches are not part of the undo step.
        if (viewModel.powerOftwo)
            viewModel.setPowerOfTwo(false)
        viewModel.overideLargestFrameSize = false
        for (var k = 0; k < count; ++k) {
            var r = rects[k]
            if (!r || !(r.width > 0) || !(r.height > 0)) {
                skipped.push(k + ": " + String(viewModel.get(k).imageFrame))
                continue
            }
            viewModel.setRect([k], Qt.rect(r.x, r.y, r.width, r.height), "imageTrimRect")
        }
        undoMangerStack.endGroup()
        if (skipped.length > 0)
            raiseError(qsTr("Could Not Trim Frames"),
                       qsTr("These frames could not be read and were left as they were:\n")
                       + skipped.join("\n"))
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
        return TW.openFrameFolder(source) === true
    }

    function importUrls(urls, insertionIndex) {
        return privateImportObjct.importUrls(urls, insertionIndex)
    }

    // The dropped URLs this grid would import ([] while an import runs).
    function supportedDrop(urls) {
        if (importRunning || !urls || urls.length === 0)
            return []
        return TW.isURLsSupported(urls)
    }

    function sliceAnim(selectedIds) {
        var ids = selectedIds !== undefined ? selectedIds : currentlySelectedItems
        if (documentBusy || ids.length !== 1 || typeof sliceDialog === "undefined")
            return false
        var id = ids[0]
        var index = indexOfId(id)
        if (index < 0)
            return false
        var source = String(viewModel.get(index).imageFrame)
        sliceDialog.preSliceFunction = function () {
            undoMangerStack.beginGroup(qsTr("Slice"))
        }
        sliceDialog.sliceFunction = function (urls, rects) {
            viewModel.addImagesWithRect(urls, -1, rects)
        }
        sliceDialog.postSliceFunction = function () {
            var at = gridView.indexOfId(id)
            if (at >= 0)
                viewModel.deleteImages([at])
            if (viewModel.columns === 1)
                viewModel.setColumns(sliceDialog.columns)
            undoMangerStack.endGroup()
        }
        sliceDialog.imageSource = source
        sliceDialog.open()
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
        enabled: gridView.hasFrames && !gridView.documentBusy
        onTriggered: gridView.trimFrames(false)
    }

    Action {
        id: deleteSelectedItemsAction
        text: qsTr("Delete Selected Frame(s) ")
        shortcut: "Backspace"
        enabled: gridView.isSelectedItems && !gridView.documentBusy
        onTriggered: gridView.deleteSelected()
    }

    Menu {
        id: contextMenu
        objectName: "gridContextMenu"

        MenuItem {
            text: qsTr("Delete Frame(s)")
            enabled: deleteSelectedItemsAction.enabled
            onTriggered: deleteSelectedItemsAction.trigger()
        }
        MenuItem {
            text: sliceAction.text
            enabled: sliceAction.enabled
            onTriggered: sliceAction.trigger()
        }
        MenuItem {
            text: trimFramesKeepCenteredAction.text
            enabled: trimFramesKeepCenteredAction.enabled
            onTriggered: trimFramesKeepCenteredAction.trigger()
        }
        MenuSeparator {}
        MenuItem {
            text: cutAction.text
            enabled: cutAction.enabled
            onTriggered: cutAction.trigger()
        }
        MenuItem {
            text: copyAction.text
            enabled: copyAction.enabled
            onTriggered: copyAction.trigger()
        }
        MenuItem {
            text: pasteAction.text
            enabled: pasteAction.enabled
            onTriggered: pasteAction.trigger()
        }
        MenuSeparator {}
        MenuItem {
            text: undoAction.text
            enabled: undoAction.enabled
            onTriggered: undoAction.trigger()
        }
        MenuItem {
            text: redoAction.text
            enabled: redoAction.enabled
            onTriggered: redoAction.trigger()
        }
        MenuSeparator {}
        MenuItem {
            text: selectAll.text
            enabled: selectAll.enabled
            onTriggered: selectAll.trigger()
        }
    }
}
