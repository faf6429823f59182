.pragma library

// The frame row, in one place: the keys of a row of the frame document, how a
// row is made, copied and written (the frame entries exports read as "Model",
// the clipboard's text), the rectangle helpers and the size limits.
//
// A row holds name, colorCode, imageFrame (the frame's file URL), objID (its
// id in the document), imageSize (the size of the file's picture, (1, 1)
// until it is loaded), imageSheetClippingRect (the part of the picture that
// is the frame), imageTrimRect (what is left of that part after trimming),
// imageClippingRect (an inner clip, (0, 0, 0, 0) on every frame) and
// frameRect (the frame in the picture, worked out from the three: see
// frameRectOf; its width and height are the frame's size). A row
// made for a file being added also holds addRect, the rectangle asked for
// (-1 for "the picture's own width or height").

// The largest side of a frame, a cell or a sheet the image core holds.
var maxSide = 65535

// Name and colour code every frame row carries.
var defaultName = "Green"
var defaultColorCode = "green"

// The placeholder size of a frame whose picture has not been loaded.
function isPlaceholderSize(size) {
    return size.width === 1 && size.height === 1
}

// ---- rectangles and sizes ----

// A rectangle (or a map with its four keys) as a value of the model.
function rect(value) {
    return Qt.rect(value.x, value.y, value.width, value.height)
}

// A size (or a map with its two keys) as a value of the model.
function size(value) {
    return Qt.size(value.width, value.height)
}

// A rectangle as a plain map of numbers, the clipboard's form.
function rectObject(r) {
    return { "x": Number(r.x), "y": Number(r.y), "width": Number(r.width),
             "height": Number(r.height) }
}

// A size as a plain map of numbers, the clipboard's form.
function sizeObject(s) {
    return { "width": Number(s.width), "height": Number(s.height) }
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
    if (x < 0 || y < 0 || w > maxSide || h > maxSide)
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
            || w > maxSide || h > maxSide)
        return null
    return { "width": w, "height": h }
}

// The whole pixel a rectangle's edge lands on where frames are cut and
// drawn: the exporter and the Tile item take a frame's rectangles as whole
// pixels, each edge rounded to the nearest one (as QRectF::toRect does with
// qRound). Slices have fractional edges: 6 columns of a 100-pixel sheet end
// at 100.00000000000001, which is pixel 100.
function pixelEdge(value) {
    return Math.floor(value + 0.5)
}

// Whether a rectangle lies inside a picture of width x height, edge for
// edge in the whole pixels it is cut at.
function insideExtent(rect, width, height) {
    return pixelEdge(rect.x + rect.width) <= width && pixelEdge(rect.y + rect.height) <= height
}

// The width and height a frame's rectangles are kept within: its picture's,
// or, while the size is the placeholder (1, 1) of a frame copied before its
// image loaded, the largest frame side.
function extentOf(size) {
    var placeholder = isPlaceholderSize(size)
    return { "width": placeholder ? maxSide : size.width,
             "height": placeholder ? maxSide : size.height }
}

// Whether a rectangle lies inside the frame's source image (see extentOf).
function rectInsideImage(rect, size) {
    var extent = extentOf(size)
    return insideExtent(rect, extent.width, extent.height)
}

// Whether a frame of this rectangle's width and height fits its picture
// (see extentOf), in whole pixels.
function frameFitsImage(frame, size) {
    var extent = extentOf(size)
    return pixelEdge(frame.width) <= extent.width && pixelEdge(frame.height) <= extent.height
}

// Whether a frame's sheet clip, trim and inner clip all lie inside its
// picture and the frame they make (frameRectOf) fits it. Every frame the
// program makes does: its trim lies inside the picture and its inner clip is
// empty, so the frame is no larger than its trim.
function rectsInsideImage(clip, trim, inner, size) {
    return rectInsideImage(clip, size) && rectInsideImage(trim, size)
            && rectInsideImage(inner, size) && frameFitsImage(frameRectOf(clip, trim, inner), size)
}

// The part of a rectangle (x and y not negative) inside a picture of width x
// height, or null when no whole pixel of it is.
function clampedRect(r, width, height) {
    var right = Math.min(r.x + r.width, width)
    var bottom = Math.min(r.y + r.height, height)
    if (pixelEdge(right) <= pixelEdge(r.x) || pixelEdge(bottom) <= pixelEdge(r.y))
        return null
    return Qt.rect(r.x, r.y, right - r.x, bottom - r.y)
}

// A frame's rectangles brought inside its picture of size s (the size it
// was found to have, taken as it is), or null when they lie inside already.
// A sheet clip reaching past the picture is cut at its edges (the whole
// picture when nothing of it lies inside); a trim outside the picture, or
// made for a clip that had to be cut, becomes no trim (the clip's size at
// (0, 0), as a frame is added with); an inner clip outside the picture or
// making the frame larger than it becomes none. The frame follows them.
function fittedRects(clip, trim, inner, s) {
    var width = s.width, height = s.height
    var frameFits = function (frame) {
        return pixelEdge(frame.width) <= width && pixelEdge(frame.height) <= height
    }
    if (insideExtent(clip, width, height) && insideExtent(trim, width, height)
            && insideExtent(inner, width, height) && frameFits(frameRectOf(clip, trim, inner)))
        return null
    var clipInside = insideExtent(clip, width, height)
    var fittedClip = clipInside ? rect(clip) : clampedRect(clip, width, height)
    if (fittedClip === null)
        fittedClip = Qt.rect(0, 0, width, height)
    var fittedTrim = clipInside && insideExtent(trim, width, height)
            ? rect(trim) : Qt.rect(0, 0, fittedClip.width, fittedClip.height)
    var fittedInner = insideExtent(inner, width, height)
            && frameFits(frameRectOf(fittedClip, fittedTrim, inner))
            ? rect(inner) : Qt.rect(0, 0, 0, 0)
    return { "imageSheetClippingRect": fittedClip, "imageTrimRect": fittedTrim,
             "imageClippingRect": fittedInner,
             "frameRect": frameRectOf(fittedClip, fittedTrim, fittedInner) }
}

// The trim rectangle a frame is shown by, or none ((0, 0, 0, 0)): its trim
// when that is narrower or lower than its sheet clip, compared as the
// document holds them. A slice's trim is as large as its clip, but the
// Tile takes both as whole pixels, each edge rounded, at different places:
// 3 slices of 100 pixels are 33, 34 and 33 pixels wide, their trims all
// 33, and the middle one would show its trim (the sheet's left third)
// instead of itself.
function shownTrimRect(trim, clip) {
    if (trim && clip && trim.width > 0 && trim.height > 0
            && (trim.width < clip.width || trim.height < clip.height))
        return rect(trim)
    return Qt.rect(0, 0, 0, 0)
}

// The frame's rectangle in its picture: the sheet clip, moved by the trim
// and the inner clip, of the trim's size grown by the inner clip's. (A
// trimmed frame's trim is in picture coordinates, so a trimmed slice's
// place counts the clip's twice and may lie past the picture; what is read
// of it is its width and height, the frame's size.)
function frameRectOf(clip, trim, inner) {
    return Qt.rect(clip.x + trim.x + inner.x, clip.y + trim.y + inner.y,
                   trim.width + inner.width, trim.height + inner.height)
}

// ---- rows ----

// The row of a file being added with the id `id`: `r` is the part of its
// picture the frame takes, -1 for the picture's own width or height.
function newRow(path, r, id) {
    var width = r.width === -1 ? 1 : r.width
    var height = r.height === -1 ? 1 : r.height
    return {
        name: defaultName,
        colorCode: defaultColorCode,
        imageFrame: String(path),
        objID: id,
        frameRect: Qt.rect(r.x, r.y, width, height),
        imageSize: Qt.size(1, 1),
        imageSheetClippingRect: Qt.rect(r.x, r.y, width, height),
        imageClippingRect: Qt.rect(0, 0, 0, 0),
        imageTrimRect: Qt.rect(0, 0, width, height),
        addRect: Qt.rect(r.x, r.y, r.width, r.height)
    }
}

// The row as it is once its picture, of size `s`, has loaded: what the
// model's updateImageSize makes of a row added for a file (a width or
// height of -1 in addRect becomes the picture's).
function withImageSize(row, s) {
    var add = row.addRect
    var width = add.width === -1 ? s.width : add.width
    var height = add.height === -1 ? s.height : add.height
    return {
        name: row.name,
        colorCode: row.colorCode,
        imageFrame: row.imageFrame,
        objID: row.objID,
        frameRect: Qt.rect(row.frameRect.x, row.frameRect.y, width, height),
        imageSize: Qt.size(s.width, s.height),
        imageSheetClippingRect: Qt.rect(row.imageSheetClippingRect.x,
                                        row.imageSheetClippingRect.y, width, height),
        imageClippingRect: row.imageClippingRect,
        imageTrimRect: Qt.rect(row.imageTrimRect.x, row.imageTrimRect.y, width, height),
        addRect: row.addRect
    }
}

// A row in the model's own types (rectangles and sizes as values, not
// maps), e.g. from the clipboard's JSON.
function normalizedRow(row) {
    var result = {
        name: row.name,
        colorCode: row.colorCode,
        imageFrame: String(row.imageFrame),
        objID: row.objID,
        frameRect: rect(row.frameRect),
        imageSize: size(row.imageSize),
        imageSheetClippingRect: rect(row.imageSheetClippingRect),
        imageClippingRect: rect(row.imageClippingRect),
        imageTrimRect: rect(row.imageTrimRect)
    }
    if (row.addRect !== undefined && row.addRect !== null)
        result.addRect = rect(row.addRect)
    return result
}

// A copy of a row that is put back as it was (an undo): no addRect.
function copyRow(row) {
    var copy = normalizedRow(row)
    delete copy.addRect
    return copy
}

// copyRow(row) with the files, id, rectangles and size taken from the row's
// frame entry (the entry's values are already the model's types).
function copyRowWithEntry(row, frameEntry) {
    return {
        name: row.name,
        colorCode: row.colorCode,
        imageFrame: String(frameEntry.source),
        objID: frameEntry.id,
        frameRect: frameEntry.frameRect,
        imageSize: frameEntry.imageSize,
        imageSheetClippingRect: frameEntry.imageSheetClippingRect,
        imageClippingRect: frameEntry.imageClippingRect,
        imageTrimRect: frameEntry.imageTrimRect
    }
}

// ---- frame entries ("Model" of an export request) ----

// The frame entry of a frame: its file (source), id and rectangles.
function entry(source, id, frameRect, imageSize, imageSheetClippingRect, imageClippingRect,
               imageTrimRect) {
    return {
        version: 1,
        source: source,
        frameRect: rect(frameRect),
        imageSize: size(imageSize),
        imageSheetClippingRect: rect(imageSheetClippingRect),
        imageClippingRect: rect(imageClippingRect),
        imageTrimRect: rect(imageTrimRect),
        id: id
    }
}

// The frame entry of a row.
function frameEntry(row) {
    return entry(row.imageFrame, row.objID, row.frameRect, row.imageSize,
                 row.imageSheetClippingRect, row.imageClippingRect, row.imageTrimRect)
}

// ---- the clipboard ----

// A row as the clipboard writes it: plain maps, the file as a string.
function clipboardRow(row) {
    return {
        "name": row.name,
        "colorCode": row.colorCode,
        "imageFrame": String(row.imageFrame),
        "objID": row.objID,
        "frameRect": rectObject(row.frameRect),
        "imageSize": sizeObject(row.imageSize),
        "imageSheetClippingRect": rectObject(row.imageSheetClippingRect),
        "imageClippingRect": rectObject(row.imageClippingRect),
        "imageTrimRect": rectObject(row.imageTrimRect)
    }
}

// The clipboard's text of the rows.
function clipboardText(rows) {
    var list = []
    for (var i = 0; i < rows.length; ++i)
        list.push(clipboardRow(rows[i]))
    return JSON.stringify(list)
}

// The row one entry of clipboard text describes, or null when the entry is
// not a frame of a file (file: URL) with rectangles inside its picture (see
// rectsInsideImage). The row takes no id (0) and the usual name and colour
// code, and its frameRect is worked out from its other rectangles, as the
// document keeps it (the entry's own must be a rectangle, but is not taken:
// it could make a frame of any size).
function rowFromClipboard(item) {
    if (item === null || typeof item !== "object" || Array.isArray(item))
        return null
    if (typeof item.imageFrame !== "string" || item.imageFrame.indexOf("file:") !== 0)
        return null
    var row = {
        "name": defaultName,
        "colorCode": defaultColorCode,
        "imageFrame": item.imageFrame,
        "objID": 0,
        "frameRect": checkedRect(item.frameRect, false),
        "imageSize": checkedSize(item.imageSize),
        "imageSheetClippingRect": checkedRect(item.imageSheetClippingRect, false),
        "imageClippingRect": checkedRect(item.imageClippingRect, true),
        "imageTrimRect": checkedRect(item.imageTrimRect, false)
    }
    if (row.frameRect === null || row.imageSize === null
            || row.imageSheetClippingRect === null || row.imageClippingRect === null
            || row.imageTrimRect === null)
        return null
    if (!rectsInsideImage(row.imageSheetClippingRect, row.imageTrimRect, row.imageClippingRect,
                          row.imageSize))
        return null
    row.frameRect = rectObject(frameRectOf(row.imageSheetClippingRect, row.imageTrimRect,
                                           row.imageClippingRect))
    return row
}
