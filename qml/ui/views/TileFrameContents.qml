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

    Connections {
        target: form.dropArea
        function onEntered(drag) {
            var source = drag.source
            if (!tileFrame.view || !source || source === tileFrame
                    || source.view !== tileFrame.view || source.objID === undefined) {
                drag.accepted = false
                return
            }
            tileFrame.view.dragOver(source, tileFrame.visualIndex)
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
