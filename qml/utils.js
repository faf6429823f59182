.pragma library

// Power-of-two helpers of the sheet layout (the frame document's Keep Power
// of Two and the sheet padding of the export dialogs).

// True for 1, 2, 4 ...; like the bit test it is, it also holds for a value
// whose integer part is a power of two (4.5) and for values between 0 and 1.
function isPowerOfTwo(value) {
    return value !== 0 && ((value | 0) & ((value - 1) | 0)) === 0
}

// The smallest whole power of two that is at least value: 1 for values up to
// 1, 0 for 0 (and for anything that is not a positive number). Whole sizes
// only: a fractional slice width must not give a fractional "power of two".
function getNextPowerOfTwo(value) {
    if (!(value > 0))
        return 0
    if (value <= 1)
        return 1
    var power = Math.pow(2, Math.ceil(Math.log(value) / Math.LN2))
    // The logarithm may land one step off for values next to a power.
    while (power / 2 >= value)
        power /= 2
    while (power < value)
        power *= 2
    return power
}

// The cell size that makes a sheet of frameCount cells of width x height in
// the given number of columns a power of two in both directions.
function canPowerOfTwoWithColumn(frameCount, width, height, columns) {
    var rows = columns === 0 ? 0 : Math.ceil(frameCount / columns)
    var sheetHeight = getNextPowerOfTwo(rows * height)
    var sheetWidth = getNextPowerOfTwo(columns * width)
    if (rows !== 0 && columns !== 0 && sheetHeight % rows === 0 && sheetWidth % columns === 0) {
        return {
            canDo: true,
            cellWidth: sheetWidth / columns,
            cellHeight: sheetHeight / rows,
            columns: columns
        }
    }
    return { canDo: false, cellWidth: width, cellHeight: height, columns: 0 }
}

// The first column count (1, 2, 4 ...) whose row count is a power of two and
// for which a cell size is found, with the valid counts from it on.
function canDoPowerOfTwo(frameCount, width, height) {
    var result = {
        canDo: false,
        cellWidth: width,
        cellHeight: height,
        columns: 0,
        validColumns: []
    }
    for (var columns = 1; columns <= frameCount; columns *= 2) {
        if (!isPowerOfTwo(Math.ceil(frameCount / columns)))
            continue
        if (!result.canDo) {
            result = canPowerOfTwoWithColumn(frameCount, width, height, columns)
            result.validColumns = []
        }
        result.validColumns.push(columns)
    }
    return result
}
