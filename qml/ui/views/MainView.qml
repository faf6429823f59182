import QtQuick 2.15
import QtQuick.Controls 2.15

// Placeholder for the main view: the sidebar's and the preview window's
// interface over the frame grid. The main view itself replaces this file.
Rectangle {
    id: mainRectangle
    objectName: "rootView"
    color: qApp ? qApp.sBackgroundColor : "white"

    property int canvasPadding: 50
    property alias mainView: gridView
    property int previewFPS: qApp && qApp.settings ? qApp.settings.previewFps : 32
    property alias zoomToFitAction: zoomToFitAction
    property bool previewWindowActive: false
    property bool previewWindowVisable: false
    property bool sidebarVisible: true

    signal previewWindowClosed()
    signal previewWindowOpen()

    function toggleSidebar() {
        sidebarVisible = !sidebarVisible
    }
    function popOutPreviewWindow() {
        previewWindowVisable = true
        previewWindowOpen()
    }
    function resetToDefaults() {
    }

    ImageGridView {
        id: gridView
        anchors.fill: parent
    }

    Action {
        id: zoomToFitAction
        text: qsTr("Zoom to Fit")
        shortcut: "Ctrl+0"
        enabled: gridView.hasFrames
    }
}
