import QtQuick 2.15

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
    readonly property bool dragging: contentItem !== null && contentItem.mouseArea.drag.active
    // The frame has its contents: on screen or dragged.
    readonly property bool shown: inView || dragging
    // The cell meets the viewport (set by the grid).
    property bool inView: false
    property int shownStamp: 0

    width: frameWidth
    height: frameHeight

    signal tileImageSizeChanged(size newSize)

    // Made when the frame is shown, from the grid's one component of frame
    // contents (TileFrameContents), and gone again when it is not: a frame
    // off screen holds no item of its own.
    property Component contents: null
    property Item contentItem: null

    onShownChanged: updateContents()
    onContentsChanged: updateContents()

    function updateContents() {
        if (shown && contentItem === null && contents !== null) {
            contentItem = contents.createObject(tileFrame, { tileFrame: tileFrame })
        } else if (!shown && contentItem !== null) {
            var old = contentItem
            contentItem = null
            old.destroy()
        }
    }
}
