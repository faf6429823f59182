import QtQuick 2.15
import Views 1.0

Rectangle {
    id: form
    width: 640
    height: 480
    color: "lightgray"

    property alias gridMouseArea: gridMouseArea
    property alias canvasFrame: canvasFrame
    property alias checker: checker
    property alias baseGrid: baseGrid
    property alias imageDropArea: imageDropArea

    MouseArea {
        id: gridMouseArea
        objectName: "gridMouseArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
    }

    Rectangle {
        id: canvasFrame
        objectName: "canvasFrame"
        anchors.centerIn: parent
        color: "black"

        CheckerFill {
            id: checker
            objectName: "canvasBackground"
            anchors.fill: parent
            anchors.margins: 5
        }
    }

    BaseImageGridView {
        id: baseGrid
        objectName: "baseImageGridView"
        x: canvasFrame.x + checker.x
        y: canvasFrame.y + checker.y
    }

    DropArea {
        id: imageDropArea
        objectName: "imageDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
    }
}
