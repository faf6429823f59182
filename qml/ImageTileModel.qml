import QtQuick 2.15

// Placeholder for the frame document model, with the interface the frame
// grid uses (rows, layout, recorded edits); the model itself replaces this
// file. Keep Power of Two is only a flag here.
ListModel {
    id: mainModel

    property var json: []
    property int iDNum: -2000000000
    property size largestFrameSize: Qt.size(-1, -1)
    property var validColumns: []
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

    signal modelChanged()

    // Rectangles and sizes are kept as plain objects: ListModel has no
    // role type for rect values.
    function rectOf(x, y, width, height) {
        return { "x": x, "y": y, "width": width, "height": height }
    }

    function sizeOf(width, height) {
        return { "width": width, "height": height }
    }

    // Objects are stored as nested rows; set() keeps that form, setProperty
    // would not.
    function setRole(index, role, value) {
        var change = {}
        change[role] = value
        set(index, change)
    }

    function getNextID() {
        iDNum += 1
        return iDNum
    }

    function newModeObject(path, rect) {
        var w = rect.width === -1 ? 1 : rect.width
        var h = rect.height === -1 ? 1 : rect.height
        return {
            "name": "Green",
            "colorCode": "green",
            "imageFrame": String(path),
            "objID": getNextID(),
            "frameRect": rectOf(rect.x, rect.y, w, h),
            "imageSize": sizeOf(1, 1),
            "imageSheetClippingRect": rectOf(rect.x, rect.y, w, h),
            "imageClippingRect": rectOf(0, 0, 0, 0),
            "imageTrimRect": rectOf(0, 0, w, h),
            "addRect": rectOf(rect.x, rect.y, rect.width, rect.height)
        }
    }

    function copyRect(r) {
        return rectOf(r.x, r.y, r.width, r.height)
    }

    function copyModelObject(row) {
        return {
            "name": row.name,
            "colorCode": row.colorCode,
            "imageFrame": String(row.imageFrame),
            "objID": row.objID,
            "frameRect": copyRect(row.frameRect),
            "imageSize": sizeOf(row.imageSize.width, row.imageSize.height),
            "imageSheetClippingRect": copyRect(row.imageSheetClippingRect),
            "imageClippingRect": copyRect(row.imageClippingRect),
            "imageTrimRect": copyRect(row.imageTrimRect),
            "addRect": rectOf(0, 0, 0, 0)
        }
    }

    function quietly(change) {
        var before = undoStack.enabled
        undoStack.enabled = false
        change()
        undoStack.enabled = before
    }

    function addImages(urls, dropIndex) {
        var rects = []
        for (var i = 0; i < urls.length; ++i)
            rects.push(rectOf(0, 0, -1, -1))
        addImagesWithRect(urls, dropIndex, rects)
    }

    function addImagesWithRect(urls, dropIndex, rects) {
        if (urls.length !== rects.length)
            return
        var wasEmpty = count === 0
        for (var i = 0; i < urls.length; ++i) {
            var row = newModeObject(urls[i], rects[i])
            undoStack.push(qsTr("Add"), function () {
                mainModel.quietly(function () { mainModel.remove(mainModel.count - 1, 1) })
            }, (function (r) {
                return function () {
                    mainModel.quietly(function () { mainModel.append(r) })
                }
            })(row))
            if (wasEmpty)
                columns = 1
        }
    }

    function deleteImages(indexes) {
        for (var k = indexes.length - 1; k >= 0; --k) {
            (function (index) {
                var copy = copyModelObject(get(index))
                var columnsBefore = columns
                var leftEmpty = false
                undoStack.push(qsTr("Remove"), function () {
                    if (leftEmpty)
                        mainModel.columns = columnsBefore
                    mainModel.insert(index, copy)
                }, function () {
                    leftEmpty = mainModel.count === 1
                    if (leftEmpty)
                        mainModel.columns = 0
                    mainModel.remove(index, 1)
                })
            })(indexes[k])
        }
    }

    function insertModelObject(row, index) {
        undoStack.push(qsTr("Insert Model"), function () {
            mainModel.quietly(function () { mainModel.deleteImages([Math.min(index, mainModel.count - 1)]) })
        }, function () {
            var copy = copyModelObject(row)
            copy.objID = mainModel.getNextID()
            if (index < mainModel.count)
                mainModel.insert(index, copy)
            else
                mainModel.append(copy)
            if (mainModel.columns === 0)
                mainModel.columns = 1
        })
    }

    function insertModelObjects(rows, startIndex) {
        for (var k = 0; k < rows.length; ++k)
            insertModelObject(rows[k], startIndex + k)
    }

    function setRect(indexes, rect, roleName) {
        var undos = []
        var redos = []
        for (var k = indexes.length - 1; k >= 0; --k) {
            (function (index) {
                var old = copyRect(get(index)[roleName])
                undos.push(function () {
                    mainModel.setRole(index, roleName, old)
                    mainModel.updateFrameClippingRect(index)
                })
                redos.push(function () {
                    var r = mainModel.copyRect(mainModel.get(index)[roleName])
                    if (rect.x !== -1) r.x = rect.x
                    if (rect.y !== -1) r.y = rect.y
                    if (rect.width !== -1) r.width = rect.width
                    if (rect.height !== -1) r.height = rect.height
                    mainModel.setRole(index, roleName, r)
                    mainModel.updateFrameClippingRect(index)
                })
            })(indexes[k])
        }
        undoStack.pushArray(qsTr("FrameSet"), undos, redos)
    }

    function setColumns(column) {
        if (column === undefined || column === columns)
            return false
        var before = columns
        undoStack.push(qsTr("Set Columns To ") + column, function () { mainModel.columns = before },
                       function () { mainModel.columns = column })
        return true
    }

    function setPowerOfTwo(on) {
        powerOftwo = on
        updatelargestFrame()
        modelChanged()
        return true
    }

    function updateImageSize(index, size) {
        if (index < 0 || index >= count)
            return
        var row = get(index)
        var placeholder = row.imageSize.width === 1 && row.imageSize.height === 1
        setRole(index, "imageSize", sizeOf(size.width, size.height))
        var add = row.addRect
        if (placeholder && add && (add.width === -1 || add.height === -1)) {
            var w = add.width === -1 ? size.width : add.width
            var h = add.height === -1 ? size.height : add.height
            var f = row.frameRect
            setRole(index, "frameRect", rectOf(f.x, f.y, w, h))
            var c = row.imageSheetClippingRect
            setRole(index, "imageSheetClippingRect", rectOf(c.x, c.y, w, h))
            var t = row.imageTrimRect
            setRole(index, "imageTrimRect", rectOf(t.x, t.y, w, h))
        }
        modelChanged()
    }

    function updateFrameClippingRect(index) {
        var row = get(index)
        var clip = row.imageSheetClippingRect, trim = row.imageTrimRect, inner = row.imageClippingRect
        setRole(index, "frameRect", rectOf(clip.x + trim.x + inner.x, clip.y + trim.y + inner.y,
                                                trim.width + inner.width, trim.height + inner.height))
    }

    function updateJSON() {
        var entries = []
        for (var i = 0; i < count; ++i) {
            var row = get(i)
            entries.push({
                "version": 1,
                "source": String(row.imageFrame),
                "frameRect": copyRect(row.frameRect),
                "imageSize": sizeOf(row.imageSize.width, row.imageSize.height),
                "imageSheetClippingRect": copyRect(row.imageSheetClippingRect),
                "imageClippingRect": copyRect(row.imageClippingRect),
                "imageTrimRect": copyRect(row.imageTrimRect),
                "id": row.objID
            })
        }
        json = entries
    }

    function updatelargestFrame() {
        var w = -1, h = -1
        for (var i = 0; i < count; ++i) {
            var r = get(i).frameRect
            w = Math.max(w, r.width)
            h = Math.max(h, r.height)
        }
        largestFrameSize = Qt.size(w, h)
        if (!overideLargestFrameSize) {
            cellWidth = Math.ceil(Math.max(0, w))
            cellHeight = Math.ceil(Math.max(0, h))
        }
        canvasSize = Qt.size(Math.max(0, columns * cellWidth + widthPadding),
                             Math.max(0, rows * cellHeight + heightPadding))
    }

    function resetToDefaults() {
        powerOftwo = false
        overideLargestFrameSize = false
        clear()
        updatelargestFrame()
        modelChanged()
    }

    function changed() {
        updateJSON()
        updatelargestFrame()
        modelChanged()
    }

    onDataChanged: changed()
    onCountChanged: changed()
    onRowsMoved: changed()
    onColumnsChanged: updatelargestFrame()
    onRowsChanged: updatelargestFrame()
    Component.onCompleted: updateJSON()
}
