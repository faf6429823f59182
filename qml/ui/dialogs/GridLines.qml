import QtQuick 2.15

// Dashed lines over a picture, cutting it into `row` x `col` equal cells.
Canvas {
    id: gridLines

    property int row: 1
    property int col: 1
    property color lineColor: "black"
    property int dashlenght: 5
    property int dashWidth: 2
    // Gap between two dashes of a line.
    property int dashGap: 5
    // Lines closer than this are not drawn one by one.
    property real minimumSpacing: 3

    // Where the lines cutting extent into count parts lie: k * extent / n
    // for k = 1 .. n - 1, with n = count (1 when count < 2).
    function linePositions(count, extent) {
        var n = count < 2 ? 1 : count
        var positions = []
        for (var k = 1; k < n; ++k)
            positions.push(k * extent / n)
        return positions
    }

    onRowChanged: requestPaint()
    onColChanged: requestPaint()
    onLineColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        var ctx = getContext("2d")
        ctx.clearRect(0, 0, width, height)
        ctx.fillStyle = lineColor
        var step = dashlenght + dashGap
        var verticals = linePositions(col, width)
        var horizontals = linePositions(row, height)
        if (width / Math.max(1, col) < minimumSpacing || height / Math.max(1, row) < minimumSpacing) {
            // Too dense to show each cut: shade the picture instead.
            ctx.globalAlpha = 0.3
            ctx.fillRect(0, 0, width, height)
            ctx.globalAlpha = 1
            return
        }
        var i, y, x
        for (i = 0; i < verticals.length; ++i) {
            for (y = 0; y + dashlenght <= height; y += step)
                ctx.fillRect(verticals[i] - dashWidth / 2, y, dashWidth, dashlenght)
        }
        for (i = 0; i < horizontals.length; ++i) {
            for (x = 0; x + dashlenght <= width; x += step)
                ctx.fillRect(x, horizontals[i] - dashWidth / 2, dashlenght, dashWidth)
        }
    }
}
