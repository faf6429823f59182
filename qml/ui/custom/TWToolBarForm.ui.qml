import QtQuick 2.15
import "../component"

// The row of toolbar buttons, one per entry of the list: its objectName,
// caption, tooltip, icon, and the name of the toolbar's property holding
// its action.
Row {
    id: row
    spacing: 10

    property int buttonSize: 64
    property bool dark: false
    // The actions by the names in the list.
    property var actions: ({})
    property alias buttons: buttons

    ListModel {
        id: buttonList
        ListElement {
            actionName: "clearAction"
            name: "clearButton"
            caption: qsTr("Clear")
            toolTip: qsTr("Clears the canvas")
            icon: "qrc:/images/clear.svg"
        }
        ListElement {
            actionName: "importAction"
            name: "importButton"
            caption: qsTr("Import Files")
            toolTip: qsTr("Bring images into the canvas")
            icon: "qrc:/images/import.svg"
        }
        ListElement {
            actionName: "exportAsFilesAction"
            name: "exportAsFileButton"
            caption: qsTr("Export Frames")
            toolTip: qsTr("Saves the frames as individual files")
            icon: "qrc:/images/exportFiles.svg"
        }
        ListElement {
            actionName: "exportAsSheetAction"
            name: "exportAsSheetButton"
            caption: qsTr("Export As Sheet")
            toolTip: qsTr("Saves frames as a sprite sheet")
            icon: "qrc:/images/exportSheet.svg"
        }
        ListElement {
            actionName: "exportAsMovieAction"
            name: "exportAsMovieButton"
            caption: qsTr("Export as Movie")
            toolTip: qsTr("Saves the frames as a movie")
            icon: "qrc:/images/exportMovie.svg"
        }
        ListElement {
            actionName: "sliceAction"
            name: "sliceButton"
            caption: qsTr("Slice Frame")
            toolTip: qsTr("Slice sprite sheet into individual frames")
            icon: "qrc:/images/sliceFrames.svg"
        }
        ListElement {
            actionName: "trimAction"
            name: "trimButton"
            caption: qsTr("Trim Extra Alpha")
            toolTip: qsTr("Removes extra transparency from all frames")
            icon: "qrc:/images/trimAlpha.svg"
        }
        ListElement {
            actionName: "undoAction"
            name: "undoButton"
            caption: qsTr("Undo")
            toolTip: qsTr("Undoes last action")
            icon: "qrc:/images/undo.svg"
        }
        ListElement {
            actionName: "redoAction"
            name: "redoButton"
            caption: qsTr("Redo")
            toolTip: qsTr("Redoes last action")
            icon: "qrc:/images/redo.svg"
        }
        ListElement {
            actionName: "zoomInAction"
            name: "zoomInButton"
            caption: qsTr("Zoom In")
            toolTip: qsTr("Zooms in on frames")
            icon: "qrc:/images/zoomIn.svg"
        }
        ListElement {
            actionName: "zoomOutAction"
            name: "zoomOutButton"
            caption: qsTr("Zoom Out")
            toolTip: qsTr("Zooms out on frames")
            icon: "qrc:/images/zoomOut.svg"
        }
        ListElement {
            actionName: "helpAction"
            name: "helpButton"
            caption: "Help"
            toolTip: qsTr("Online help docs")
            icon: "qrc:/images/help.svg"
        }
    }

    Repeater {
        id: buttons
        model: buttonList
        CustomToolBarButton {
            objectName: model.name
            width: row.buttonSize
            height: row.buttonSize
            dark: row.dark
            text: model.caption
            toolTipText: model.toolTip
            imageSource: model.icon
            action: row.actions[model.actionName] || null
        }
    }
}
