import QtQuick 2.15
import "../component"

Row {
    id: row
    spacing: 10

    property int buttonSize: 64
    property bool dark: false

    property alias clearButton: clearButton
    property alias importButton: importButton
    property alias exportAsFileButton: exportAsFileButton
    property alias exportAsSheetButton: exportAsSheetButton
    property alias exportAsMovieButton: exportAsMovieButton
    property alias sliceButton: sliceButton
    property alias trimButton: trimButton
    property alias undoButton: undoButton
    property alias redoButton: redoButton
    property alias zoomInButton: zoomInButton
    property alias zoomOutButton: zoomOutButton
    property alias helpButton: helpButton

    property alias clearEnabled: clearButton.enabled
    property alias importEnabled: importButton.enabled
    property alias exportAsFileEnabled: exportAsFileButton.enabled
    property alias exportAsSheetEnabled: exportAsSheetButton.enabled
    property alias exportAsMovieEnabled: exportAsMovieButton.enabled
    property alias sliceEnabled: sliceButton.enabled
    property alias trimEnabled: trimButton.enabled
    property alias undoEnabled: undoButton.enabled
    property alias redoEnabled: redoButton.enabled
    property alias zoomInEnabled: zoomInButton.enabled
    property alias zoomOutEnabled: zoomOutButton.enabled
    property alias helpEnabled: helpButton.enabled

    CustomToolBarButton {
        id: clearButton
        objectName: "clearButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Clear")
        toolTipText: qsTr("Clears the canvas")
        imageSource: "qrc:/images/clear.svg"
    }
    CustomToolBarButton {
        id: importButton
        objectName: "importButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Import Files")
        toolTipText: qsTr("Bring images into the canvas")
        imageSource: "qrc:/images/import.svg"
    }
    CustomToolBarButton {
        id: exportAsFileButton
        objectName: "exportAsFileButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Export Frames")
        toolTipText: qsTr("Saves the frames as individual files")
        imageSource: "qrc:/images/exportFiles.svg"
    }
    CustomToolBarButton {
        id: exportAsSheetButton
        objectName: "exportAsSheetButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Export As Sheet")
        toolTipText: qsTr("Saves frames as a sprite sheet")
        imageSource: "qrc:/images/exportSheet.svg"
    }
    CustomToolBarButton {
        id: exportAsMovieButton
        objectName: "exportAsMovieButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Export as Movie")
        toolTipText: qsTr("Saves the frames as a movie")
        imageSource: "qrc:/images/exportMovie.svg"
    }
    CustomToolBarButton {
        id: sliceButton
        objectName: "sliceButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Slice Frame")
        toolTipText: qsTr("Slice sprite sheet into individual frames")
        imageSource: "qrc:/images/sliceFrames.svg"
    }
    CustomToolBarButton {
        id: trimButton
        objectName: "trimButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Trim Extra Alpha")
        toolTipText: qsTr("Removes extra transparency from all frames")
        imageSource: "qrc:/images/trimAlpha.svg"
    }
    CustomToolBarButton {
        id: undoButton
        objectName: "undoButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Undo")
        toolTipText: qsTr("Undoes last action")
        imageSource: "qrc:/images/undo.svg"
    }
    CustomToolBarButton {
        id: redoButton
        objectName: "redoButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Redo")
        toolTipText: qsTr("Redoes last action")
        imageSource: "qrc:/images/redo.svg"
    }
    CustomToolBarButton {
        id: zoomInButton
        objectName: "zoomInButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Zoom In")
        toolTipText: qsTr("Zooms in on frames")
        imageSource: "qrc:/images/zoomIn.svg"
    }
    CustomToolBarButton {
        id: zoomOutButton
        objectName: "zoomOutButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: qsTr("Zoom Out")
        toolTipText: qsTr("Zooms out on frames")
        imageSource: "qrc:/images/zoomOut.svg"
    }
    CustomToolBarButton {
        id: helpButton
        objectName: "helpButton"
        width: row.buttonSize
        height: row.buttonSize
        dark: row.dark
        text: "Help"
        toolTipText: qsTr("Online help docs")
        imageSource: "qrc:/images/help.svg"
    }
}
