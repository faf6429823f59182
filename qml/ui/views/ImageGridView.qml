import QtQuick 2.15
import QtQuick.Controls 2.15

// Placeholder for the frame grid: the interface the main window uses (the
// model's layout, the undo texts, the grid's actions and the import entry
// points) over a plain list of rows. The grid itself replaces this file.
//
// Key sequences: the main window adds "Delete" for the delete action and
// "Ctrl+=" for Zoom In; the grid registers neither of them again.
Rectangle {
    id: gridView
    objectName: "documentView"
    color: qApp && qApp.isdarkMode ? "#1f1f1f" : "lightgray"

    property alias viewModel: frameModel
    property alias model: frameModel
    property alias undoMangerStack: undoManager
    property int currentPreviewIndex: 0
    readonly property int columns: frameModel.columns
    readonly property int rows: frameModel.rows
    readonly property real cellWidth: frameModel.cellWidth
    readonly property real cellHeight: frameModel.cellHeight
    property real scaleFactor: 1
    readonly property real minScaleFactor: 0.01
    readonly property real maxScaleFactor: 10
    property var currentlySelectedItems: ({})
    property var lastClicked: null
    property bool isSelectedItems: selectedItemCount > 0
    property int selectedItemCount: 0
    property bool hasCopy: false
    // True while an import is adding frames.
    readonly property bool importRunning: false
    readonly property bool hasFrames: frameModel.count > 0

    property alias undoAction: undoAction
    property alias redoAction: redoAction
    property alias copyAction: copyAction
    property alias cutAction: cutAction
    property alias pasteAction: pasteAction
    property alias selectAllAction: selectAllAction
    property alias sliceAction: sliceAction
    property alias trimFramesKeepCenteredAction: trimAction
    property alias zoomInAction: zoomInAction
    property alias zoomOutAction: zoomOutAction
    property alias deleteSelectedItemsAction: deleteAction
    property Item canvasBackground: null

    signal selectedItemsChanged()
    signal frameClick(int modelIndex)
    signal viewModelUpdated()
    signal viewModelCount()
    signal importedUrl(var url)

    function importUrls(urls, insertionIndex) {
        frameModel.addImages(urls, insertionIndex)
    }
    function resetToDefaults() {
        selectedItemCount = 0
        frameModel.resetToDefaults()
    }
    function resetScroll(factor) {
        scaleFactor = Math.max(minScaleFactor, Math.min(maxScaleFactor, factor))
    }
    function getlastSelectedIndex() {
        return 0
    }
    function onDeleteKey() {
        if (!deleteAction.enabled)
            return false
        deleteAction.trigger()
        return true
    }

    ListModel {
        id: frameModel
        property int columns: 0
        readonly property int rows: count > 0 && columns !== 0 ? Math.ceil(count / columns) : 0
        property real cellWidth: 0
        property real cellHeight: 0
        property size canvasSize: Qt.size(0, 0)
        property var json: []
        property bool powerOftwo: false
        property bool overideLargestFrameSize: false
        property var undoStack: undoManager
        signal modelChanged()

        function addImages(urls, index) {
            for (var i = 0; i < urls.length; ++i) {
                append({"imageFrame": String(urls[i])})
                undoManager.undoText = "Add"
                undoManager.undoAllowed = true
            }
            if (columns === 0 && count > 0)
                columns = 1
            modelChanged()
        }
        function resetToDefaults() {
            clear()
            undoManager.undoText = ""
            undoManager.undoAllowed = false
            columns = 0
            modelChanged()
        }
    }

    QtObject {
        id: undoManager
        property bool undoAllowed: false
        property bool redoAllowed: false
        property string undoText: ""
        property string redoText: ""
        function clear() {}
    }

    Action {
        id: zoomInAction
        text: qsTr("Zoom In")
        shortcut: StandardKey.ZoomIn
        enabled: gridView.scaleFactor < gridView.maxScaleFactor && gridView.hasFrames
        onTriggered: gridView.resetScroll(gridView.scaleFactor + 0.1)
    }
    Action {
        id: zoomOutAction
        text: qsTr("Zoom Out")
        shortcut: StandardKey.ZoomOut
        enabled: gridView.scaleFactor > gridView.minScaleFactor && gridView.hasFrames
        onTriggered: gridView.resetScroll(gridView.scaleFactor - 0.1)
    }
    Action {
        id: selectAllAction
        text: qsTr("Select All")
        shortcut: "Ctrl+A"
        enabled: gridView.hasFrames
    }
    Action {
        id: undoAction
        text: qsTr("Undo ") + undoManager.undoText
        shortcut: StandardKey.Undo
        enabled: undoManager.undoAllowed
    }
    Action {
        id: redoAction
        text: qsTr("Redo ") + undoManager.redoText
        shortcut: "Ctrl+Shift+Z"
        enabled: undoManager.redoAllowed
    }
    Action {
        id: copyAction
        text: qsTr("Copy")
        shortcut: StandardKey.Copy
        enabled: gridView.isSelectedItems
    }
    Action {
        id: cutAction
        text: qsTr("Cut")
        shortcut: StandardKey.Cut
        enabled: gridView.isSelectedItems
    }
    Action {
        id: pasteAction
        text: qsTr("Paste")
        shortcut: StandardKey.Paste
        enabled: gridView.hasCopy && !gridView.importRunning
    }
    Action {
        id: sliceAction
        text: qsTr("Slice Frame")
        shortcut: "Ctrl+K"
        enabled: gridView.selectedItemCount === 1 && !gridView.importRunning
    }
    Action {
        id: trimAction
        text: qsTr("Trim Extra Alpha")
        shortcut: "Ctrl+T"
        enabled: gridView.hasFrames && !gridView.importRunning
    }
    Action {
        id: deleteAction
        text: qsTr("Delete Selected Frame(s) ")
        shortcut: "Backspace"
        enabled: gridView.isSelectedItems
    }
}
