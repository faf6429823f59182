import QtQuick 2.15
import Views 1.0
import "../../../framerows.js" as FrameRows

// The preview's picture of one frame, fitted into its parent: every frame is
// scaled by the factor that fits a whole cell into the area.
Rectangle {
    id: tileRoot
    color: "transparent"
    anchors.centerIn: parent
    implicitWidth: cellWidth * widthScaleFactor
    implicitHeight: cellHeight * heightScaleFactor

    property real cellWidth: 81
    property real cellHeight: 83
    property var imageClippingRect: Qt.rect(0, 0, 0, 0)
    property var imageTrimRect: Qt.rect(0, 0, 0, 0)
    property var imageSheetClippingRect: Qt.rect(0, 0, 0, 0)
    property string imageSource: ""
    property real widthScaleFactor: 1
    property real heightScaleFactor: 0
    property real aspectRatio: 1
    property real aspectRatioHeigth: 0
    property alias tile: tile
    // The frame model whose row `currentFrame` is shown.
    property var frameModel: null
    property int currentFrame: 0

    // The factor that fits a cell into the parent; 0 when the cell or the
    // area is empty (never NaN or infinity).
    function fitFactor() {
        var areaWidth = parent ? parent.width : 0
        var areaHeight = parent ? parent.height : 0
        if (!(cellWidth > 0) || !(cellHeight > 0) || !(areaWidth > 0) || !(areaHeight > 0))
            return 0
        return Math.min(areaWidth / cellWidth, areaHeight / cellHeight)
    }

    function calculateWidthScaleFactor() {
        aspectRatio = fitFactor()
        widthScaleFactor = aspectRatio
        width = cellWidth * widthScaleFactor
    }

    function calculateHeightScaleFactor() {
        aspectRatioHeigth = fitFactor()
        heightScaleFactor = aspectRatioHeigth
        height = cellHeight * heightScaleFactor
    }

    function setDefaultRect() {
        imageClippingRect = Qt.rect(0, 0, 0, 0)
        imageTrimRect = Qt.rect(0, 0, 0, 0)
        imageSheetClippingRect = Qt.rect(0, 0, 0, 0)
        imageSource = ""
        cellHeight = 0
        cellWidth = 0
        currentFrame = 0
    }

    function updateVaulesFromModelChange() {
        if (frameModel && currentFrame >= 0 && currentFrame < frameModel.count) {
            var row = frameModel.get(currentFrame)
            imageClippingRect = FrameRows.rect(row.imageClippingRect)
            imageTrimRect = FrameRows.rect(row.imageTrimRect)
            imageSheetClippingRect = FrameRows.rect(row.imageSheetClippingRect)
            imageSource = row.imageFrame
            cellHeight = frameModel.cellHeight
            cellWidth = frameModel.cellWidth
        } else {
            setDefaultRect()
        }
        refresh()
    }

    function refresh() {
        calculateWidthScaleFactor()
        calculateHeightScaleFactor()
        tile.refreshData(tileRoot)
    }

    Tile {
        id: tile
        objectName: "previewTileItem"
        anchors.centerIn: parent
        async: false
        imageSource: tileRoot.imageSource
        scale: tileRoot.heightScaleFactor

        function refreshData(m) {
            if (!m.imageTrimRect || !m.imageSheetClippingRect || !m.imageSource)
                return
            trimRect = FrameRows.shownTrimRect(m.imageTrimRect, m.imageSheetClippingRect)
            imageRect = FrameRows.rect(m.imageSheetClippingRect)
            imageSource = m.imageSource
        }

        Component.onCompleted: refreshData(tileRoot)
    }
}
