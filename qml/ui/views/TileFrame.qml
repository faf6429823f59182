import QtQuick 2.15
import QtQuick.Controls 2.15

// One frame of the grid: its tile, selection highlight, preview outline and
// the drop area that reorders frames while another tile is dragged over it.
TileFrameForm {
    id: tileFrame

    property var view: null
    property int visualIndex: -1
    property int frameWidth: 0
    property int frameHeight: 0
    property var objID: null
    property bool isHighlighted: false
    property bool isOutlined: false
    property real scaleFactor: 1
    property string imageSource: ""
    property rect trimRect: Qt.rect(0, 0, 0, 0)
    property rect imageRect: Qt.rect(0, 0, 0, 0)
    property rect frameRect: Qt.rect(0, 0, 0, 0)
    property bool dragEnabled: true
    readonly property bool dragging: mouseArea.drag.active
    // The cell meets the viewport (set by the grid); a tile off screen takes
    // no part in rendering.
    property bool inView: false
    property int shownStamp: 0
    // False while the import loads the image itself; the tile then finds it
    // in the provider's cache.
    property bool loadable: true

    width: frameWidth
    height: frameHeight

    mouseArea.visible: inView || dragging
    tile.imageSource: loadable ? imageSource : ""
    tile.trimRect: trimRect
    tile.imageRect: imageRect
    tile.scale: (inView || dragging) ? scaleFactor : 1

    mouseArea.acceptedButtons: Qt.LeftButton
    mouseArea.hoverEnabled: true
    mouseArea.drag.target: dragEnabled ? tile : null

    dropArea.anchors.margins: inView ? Math.min(15, Math.min(width, height) / 4) : 0

    outline.border.width: isOutlined ? 8 : 2
    outline.border.color: isOutlined ? "#7f000000" : "black"
    indexLabel.text: visualIndex
    highlight.visible: isHighlighted
    highlight.color: (view && view.highlightColor !== undefined) ? view.highlightColor : "blue"

    ToolTip.delay: 1500
    ToolTip.visible: mouseArea.containsMouse && !mouseArea.pressed && view !== null
                     && !view.fileDragActive
    ToolTip.text: !mouseArea.containsMouse ? "" : imageSource + "\n" + qsTr("Image Size: ") + frameRect.width + " X "
                  + frameRect.height + "\n" + qsTr("Frame Size: ")
                  + (view ? view.cellWidth : 0) + " X " + (view ? view.cellHeight : 0)

    signal tileImageSizeChanged(size newSize)

    Connections {
        target: tileFrame.tile
        function onImageSizeChanged(newImageSize) {
            tileFrame.tileImageSizeChanged(newImageSize)
        }
    }

    Connections {
        target: tileFrame.mouseArea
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
        target: tileFrame.dropArea
        function onEntered(drag) {
            var source = drag.source
            if (!tileFrame.view || !source || source === tileFrame || source.view !== tileFrame.view
                    || source.objID === undefined) {
                drag.accepted = false
                return
            }
            tileFrame.view.dragOver(source, tileFrame.visualIndex)
        }
    }

    states: State {
        name: "drag"
        when: tileFrame.mouseArea.drag.active
        ParentChange {
            target: tileFrame.tile
            parent: tileFrame.view
        }
        AnchorChanges {
            target: tileFrame.tile
            anchors.horizontalCenter: undefined
            anchors.verticalCenter: undefined
        }
        PropertyChanges {
            target: tileFrame.tile
            z: 100
        }
    }

    onStateChanged: {
        if (view && state === "")
            view.dragEnded(tileFrame)
    }
}
