import QtQuick 2.15
import QtQuick.Controls 2.15

// One frame of the grid: its tile, selection highlight, preview outline and
// the drop area that reorders frames while another tile is dragged over it.
//
// The frame's contents exist only while its cell is on screen (inView) or
// its tile is dragged: a frame off screen is a bare item of the cell's size,
// cheap to create and to remove, and the contents are made when it is
// scrolled into view (the tile then finds its image in the provider's cache).
Item {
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
    readonly property bool dragging: contents.item !== null && contents.item.mouseArea.drag.active
    // The frame has its contents: on screen or dragged.
    readonly property bool shown: inView || dragging
    // The cell meets the viewport (set by the grid).
    property bool inView: false
    property int shownStamp: 0
    // The frame's contents while they exist (a TileFrameForm), else null.
    readonly property Item contentItem: contents.item

    width: frameWidth
    height: frameHeight

    signal tileImageSizeChanged(size newSize)

    Loader {
        id: contents
        anchors.fill: parent
        active: tileFrame.shown
        sourceComponent: frameContents
    }

    Component {
        id: frameContents

        TileFrameForm {
            id: form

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
    }
}
