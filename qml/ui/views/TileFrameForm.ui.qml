import QtQuick 2.15
import QtQuick.Controls 2.15
import Views 1.0

Rectangle {
    id: frame
    color: "transparent"
    width: 64
    height: 64

    property alias mouseArea: mouseArea
    property alias tile: tile
    property alias dropArea: dropArea
    property alias outline: outline
    property alias indexLabel: indexLabel
    property alias highlight: highlight
    // What a drag of the tile carries (the frame it shows).
    property Item dragSource: frame

    MouseArea {
        id: mouseArea
        objectName: "tileMouseArea"
        anchors.fill: parent

        Tile {
            id: tile
            objectName: "tile"
            anchors.horizontalCenter: mouseArea.horizontalCenter
            anchors.verticalCenter: mouseArea.verticalCenter
            // No keys: the file drop area of the grid refuses this drag.
            Drag.active: mouseArea.drag.active
            Drag.source: frame.dragSource
            Drag.hotSpot.x: width / 2
            Drag.hotSpot.y: height / 2
        }

        DropArea {
            id: dropArea
            objectName: "tileDropArea"
            anchors.fill: parent
        }

        Rectangle {
            id: outline
            objectName: "tileOutline"
            anchors.fill: parent
            color: "transparent"
        }

        Label {
            id: indexLabel
            objectName: "tileIndexLabel"
            anchors.left: mouseArea.left
            anchors.top: mouseArea.top
            anchors.margins: 2
            leftPadding: 3
            rightPadding: 3
            color: "white"
            textFormat: Text.PlainText
            // A dark backing: the number reads on light and dark squares
            // and frames alike.
            background: Rectangle {
                objectName: "tileIndexBacking"
                color: "#a6000000"
                radius: 3
            }
        }

        Rectangle {
            id: highlight
            objectName: "tileHighlight"
            anchors.fill: parent
            opacity: 0.3
        }
    }
}
