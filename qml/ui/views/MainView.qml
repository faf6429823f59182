import QtQuick 2.15
import QtQuick.Controls 2.15

// The document area: the sidebar beside the scrollable, zoomable canvas that
// holds the frame grid.
MainViewForm {
    id: mainViewRoot
    objectName: "mainView"

    readonly property bool dark: (typeof qApp !== "undefined" && qApp) ? qApp.isdarkMode === true
                                                                      : false
    readonly property color backgroundColor: (typeof qApp !== "undefined" && qApp
                                              && qApp.sBackgroundColor !== undefined)
                                             ? qApp.sBackgroundColor : "white"

    property int canvasPadding: 50
    property alias mainView: mainViewRoot.gridView
    property alias zoomToFitAction: zoomToFit
    property alias sidebarVisible: mainViewRoot.sidebar.visible
    property int previewFPS: 24
    property bool previewWindowActive: false
    property bool previewWindowVisable: false

    signal previewWindowClosed()
    signal previewWindowOpen()

    color: backgroundColor
    propertiesPanel.color: backgroundColor
    canvasArea.color: gridView.color
    gridView.canvasPadding: canvasPadding
    emptyMessage.visible: !gridView.hasFrames
    emptyMessage.color: dark ? "white" : "black"
    zoomLabel.text: qsTr("Zoom: ") + Math.round(gridView.scaleFactor * 100) + "%"

    focus: true

    Timer {
        id: hideTimer
        interval: 1000
        repeat: false
        onTriggered: mainViewRoot.zoomBox.visible = false
    }

    Connections {
        target: mainViewRoot.gridView
        function onScaleFactorChanged() {
            if (!mainViewRoot.zoomBox.visible) {
                mainViewRoot.zoomBox.visible = true
                hideTimer.start()
            }
        }
    }

    // The zoom that shows the whole canvas in the canvas area.
    function fitScale() {
        var size = gridView.viewModel.canvasSize
        var scaleX = size.width > 0 ? (canvasArea.width - canvasPadding) / size.width : 1
        var scaleY = size.height > 0 ? (canvasArea.height - canvasPadding) / size.height : 1
        return Math.min(scaleX, scaleY)
    }

    function toggleSidebar() {
        sidebar.visible = !sidebar.visible
    }

    function popOutPreviewWindow() {
        previewWindowOpen()
    }

    function resetToDefaults() {
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace)
            gridView.onDeleteKey()
    }

    Action {
        id: zoomToFit
        text: qsTr("Zoom to Fit")
        shortcut: "Ctrl+0"
        enabled: mainViewRoot.gridView.hasFrames
        onTriggered: mainViewRoot.gridView.resetScroll(mainViewRoot.fitScale())
    }
}
