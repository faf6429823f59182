import QtQuick 2.15
import QtQuick.Controls 2.15
import "exportchecks.js" as Checks

// Extra padding at the right and bottom of a sprite sheet, optionally grown
// to a power of two and/or a square.
PaddingComponentForm {
    id: paddingRoot

    property int paddingWidth: extraWidthBox.value
    property int paddingHeight: extraHeightBox.value
    property int powerOfTwoWidthOffset: 0
    property int powerOfTwoHeightOffset: 0
    property int squareWidthOffset: 0
    property int squareHeightOffset: 0
    property int orginalCavasSizeWidth: 0
    property int orginalCavasSizeHeight: 0
    readonly property int finalWidthPadding: paddingWidth + powerOfTwoWidthOffset + squareWidthOffset
    readonly property int finalHeightPadding: paddingHeight + powerOfTwoHeightOffset + squareHeightOffset
    readonly property int canvasSizeWidth: finalWidthPadding + orginalCavasSizeWidth
    readonly property int canvasSizeHeight: finalHeightPadding + orginalCavasSizeHeight
    // Why this sheet cannot be written, "" when it can.
    readonly property string sizeProblem: Checks.sizeProblem(canvasSizeWidth, canvasSizeHeight)

    finalWidthLabel.text: canvasSizeWidth
    finalHeightLabel.text: canvasSizeHeight
    widthTooLarge: canvasSizeWidth > Checks.maxSheetSide
    heightTooLarge: canvasSizeHeight > Checks.maxSheetSide

    ToolTip.text: qsTr("Adds padding to bottom right of the sprite sheet")
    ToolTip.delay: 2000
    ToolTip.visible: hoverArea.containsMouse && finalWidthPadding === 0 && finalHeightPadding === 0

    function getFinalSize() {
        return Qt.size(canvasSizeWidth, canvasSizeHeight)
    }

    function setCavaseSize(size) {
        orginalCavasSizeWidth = Math.max(0, Math.ceil(size.width))
        orginalCavasSizeHeight = Math.max(0, Math.ceil(size.height))
    }

    function updateOffsets() {
        var offsets = Checks.paddingOffsets(orginalCavasSizeWidth, orginalCavasSizeHeight,
                                            paddingWidth, paddingHeight,
                                            powerOfTwoBox.checked, squareBox.checked)
        powerOfTwoWidthOffset = offsets.powerOfTwoWidth
        powerOfTwoHeightOffset = offsets.powerOfTwoHeight
        squareWidthOffset = offsets.squareWidth
        squareHeightOffset = offsets.squareHeight
    }

    function reset() {
        powerOfTwoBox.checked = false
        squareBox.checked = false
        extraWidthBox.value = 0
        extraHeightBox.value = 0
    }

    onPaddingWidthChanged: updateOffsets()
    onPaddingHeightChanged: updateOffsets()
    onOrginalCavasSizeWidthChanged: updateOffsets()
    onOrginalCavasSizeHeightChanged: updateOffsets()

    Connections {
        target: paddingRoot.powerOfTwoBox
        function onCheckedChanged() {
            paddingRoot.updateOffsets()
        }
    }
    Connections {
        target: paddingRoot.squareBox
        function onCheckedChanged() {
            paddingRoot.updateOffsets()
        }
    }
}
