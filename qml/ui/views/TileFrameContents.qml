import QtQuick 2.15
import QtQuick.Controls 2.15

// The contents of a tileFrame while it is on screen or its tile is dragged: the
// tile, the selection highlight, the preview outline, the frame's number and
// the drop area that reorders frames while another tile is dragged over it.
// Made by its TileFrame (tileFrame), which it fills.
TileFrameForm {
    id: form

    // The TileFrame whose contents these are (set when they are made).
    property Item tileFrame: null

    anchors.fill: parent

    dragSource: tileFrame
    tile.imageSource: tileFrame.imageSource
    tile.trimRect: tileFrame.trimRect
    tile.imageRect: tileFrame.imageRect
    tile.scale: tileFrame.scaleFactor

    mouseArea.acceptedButtons: Qt.LeftButton
    mouseArea.hoverEnabled: true
    mouseArea.drag.target: tileFrame.dragEnabled ? form.tile : null
    // The tile moves with the pointer from the press on: a smoothed drag
    // would leave it behind by the whole step that started the drag (a
    // cell, for a quick hand), and the frame would land there.
    mouseArea.drag.smoothed: false

    dropArea.anchors.margins: Math.min(15, Math.min(width, height) / 4)

    outline.border.width: tileFrame.isOutlined ? 8 : 2
    outline.border.color: tileFrame.isOutlined ? "#7f000000" : "black"
    indexLabel.text: tileFrame.visualIndex
    highlight.visible: tileFrame.isHighlighted
    highlight.color: (tileFrame.view && tileFrame.view.highlightColor !== undefined)
                     ? tileFrame.view.highlightColor : "blue"

    ToolTip.delay: 1500
    ToolTip.visible: form.mouseArea.containsMouse && !form.mouseArea.pressed
                     && tileFrame.view !== null && !tileFrame.view.fileDragActive
    ToolTip.text: !form.mouseArea.containsMouse ? ""
                  : tileFrame.imageSource + "\n" + qsTr("Image Size: ")
                    + tileFrame.frameRect.width + " X " + tileFrame.frameRect.height + "\n"
                    + qsTr("Frame Size: ")
                    + (tileFrame.view ? tileFrame.view.cellWidth : 0) + " X "
                    + (tileFrame.view ? tileFrame.view.cellHeight : 0)

    Connections {
        target: form.tile
        function onImageSizeChanged(newImageSize) {
            tileFrame.tileImageSizeChanged(newImageSize)
        }
    }

    Connections {
        target: form.mouseArea
        function onClicked(mouse) {
            if (tileFrame.view)
                tileFrame.view.clickFrame(tileFrame.visualIndex, mouse.button, mouse.modifiers)
        }
        function onDoubleClicked(mouse) {
            if (tileFrame.view)
                tileFrame.view.openFrameFolder(tileFrame.visualIndex)
        }
    }

    // Only the frames of this grid are dragged over its frames; where the
    // dragged frame goes follows the tile itself (below).
    Connections {
        target: form.dropArea
        function onEntered(drag) {
            var source = drag.source
            if (!tileFrame.view || !source || source === tileFrame
                    || source.view !== tileFrame.view || source.objID === undefined)
                drag.accepted = false
        }
    }

    // While the tile is dragged, the cell under its centre is where the
    // dragged frame goes. It is found from the tile's place over the grid,
    // not from the drop areas the tile meets: those glide with the frames
    // that a move displaces (across whole rows in a wide document), and a
    // frame that has just come on screen may have none yet.
    Connections {
        target: form.mouseArea.drag.active ? form.tile : null
        function onXChanged() {
            form.dragMoved()
        }
        function onYChanged() {
            form.dragMoved()
        }
    }

    function dragMoved() {
        if (tileFrame.view)
            tileFrame.view.dragMoved(tileFrame, form.tile, form.tile.width / 2, form.tile.height / 2)
    }

    // The dragged tile lies in the grid view, which scrolls with the canvas:
    // a scroll moves the tile back under the pointer, which has not moved.
    property real dragViewX: 0
    property real dragViewY: 0

    Connections {
        target: form.mouseArea.drag.active ? tileFrame.view : null
        ignoreUnknownSignals: true
        function onViewXChanged() {
            var view = tileFrame.view
            form.tile.x += view.viewX - form.dragViewX
            form.dragViewX = view.viewX
        }
        function onViewYChanged() {
            var view = tileFrame.view
            form.tile.y += view.viewY - form.dragViewY
            form.dragViewY = view.viewY
        }
    }

    Connections {
        target: form.mouseArea.drag
        function onActiveChanged() {
            if (form.mouseArea.drag.active && tileFrame.view) {
                form.dragViewX = tileFrame.view.viewX || 0
                form.dragViewY = tileFrame.view.viewY || 0
            }
        }
    }

    states: State {
        name: "drag"
        when: form.mouseArea.drag.active
        ParentChange {
            target: form.tile
            parent: tileFrame.view
        }
        AnchorChanges {
            target: form.tile
            anchors.horizontalCenter: undefined
            anchors.verticalCenter: undefined
        }
        PropertyChanges {
            target: form.tile
            z: 100
        }
    }

    onStateChanged: {
        if (tileFrame.view && state === "")
            tileFrame.view.dragEnded(tileFrame)
    }
}
