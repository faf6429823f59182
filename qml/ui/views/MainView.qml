import QtQuick 2.15
import QtQuick.Controls 2.15

// The document area: the sidebar beside the scrollable, zoomable canvas that
// holds the frame grid.
MainViewForm {
    id: mainViewRoot
    objectName: "rootView"

    // Handed in by the window that holds the view (its own window and its
    // progress and slice dialogs), and passed on to the grid and the
    // previews. A host that hands nothing lends the ones it names qApp,
    // progressDialog and sliceDialog.
    property var mainWindow: (typeof qApp !== "undefined" && qApp) ? qApp : null
    property var importProgressDialog: (typeof progressDialog !== "undefined") ? progressDialog
                                                                               : null
    // Makes the progress dialog the window holds when it is not made yet.
    property var makeImportProgressDialog: null
    property var frameSliceDialog: (typeof sliceDialog !== "undefined") ? sliceDialog : null

    readonly property bool dark: mainWindow ? mainWindow.isdarkMode === true : false
    readonly property color backgroundColor: (mainWindow && mainWindow.sBackgroundColor !== undefined)
                                             ? mainWindow.sBackgroundColor : "white"

    property int canvasPadding: 50
    readonly property var mainView: gridView
    property alias zoomToFitAction: zoomToFit
    property bool sidebarVisible: true
    // The preview window once it is made (null before): it is made when it
    // is first shown, or after the main window's first frame.
    readonly property var previewWindow: previewWindowLoader.item
    readonly property bool previewWindowMade: previewWindow !== null
    readonly property var windowPreview: previewWindow ? previewWindow.previewView : null
    readonly property bool previewWindowShown: previewWindow !== null && previewWindow.visible
    readonly property int previewFPS: previewWindowShown && windowPreview
                                      ? windowPreview.playbackControls.fps
                                      : sidebarPreview.playbackControls.fps
    readonly property bool previewWindowActive: previewWindow !== null
                                                && previewWindow.activeFocusItem !== null
    readonly property bool previewWindowVisable: previewWindowShown

    // The window's "preview" action: the pop-out icon triggers it, as its
    // menu entry does.
    property var previewAction: null

    signal previewWindowClosed()
    signal previewWindowOpen()

    color: backgroundColor
    sidebar.visible: sidebarVisible
    propertiesPanel.color: backgroundColor
    canvasArea.color: gridView.color
    gridView.canvasPadding: canvasPadding
    gridView.mainWindow: mainWindow
    gridView.importProgressDialog: importProgressDialog
    gridView.makeImportProgressDialog: makeImportProgressDialog
    gridView.frameSliceDialog: frameSliceDialog
    emptyMessage.visible: !gridView.hasFrames
    emptyMessage.color: dark ? "white" : "black"
    sidebarPreview.canvas: gridView
    sidebarPreview.mainWindow: mainWindow
    sidebarPreview.mainRectangle: mainViewRoot
    sidebarPreview.visible: !previewWindowShown
    propertiesView.secondModel: gridView.viewModel
    propertiesView.canvas: gridView
    // The frame on screen, also while playing.
    gridView.currentPreviewIndex: previewWindowShown && windowPreview
                                  ? windowPreview.previewTile.currentFrame
                                  : sidebarPreview.previewTile.currentFrame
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

    // The canvas shrank (every frame deleted, a column count changed): the
    // view goes back within it at once. The flickable does so by itself
    // only while it is at rest; a wheel's flick still running would leave
    // the view beyond the canvas, and a canvas that grows again meanwhile
    // (an undo) would then be shown far from its frames.
    function keepViewInCanvas() {
        var maxX = Math.max(0, flickable.contentWidth - flickable.width)
        var maxY = Math.max(0, flickable.contentHeight - flickable.height)
        if (flickable.contentX <= maxX && flickable.contentY <= maxY)
            return
        flickable.cancelFlick()
        flickable.contentX = Math.min(flickable.contentX, maxX)
        flickable.contentY = Math.min(flickable.contentY, maxY)
    }

    Connections {
        target: mainViewRoot.flickable
        function onContentWidthChanged() {
            mainViewRoot.keepViewInCanvas()
        }
        function onContentHeightChanged() {
            mainViewRoot.keepViewInCanvas()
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
        sidebarVisible = !sidebarVisible
        sidebarPreview.updateClickText()
    }

    // Shows the preview window and brings it to the front, also when it is
    // the active one already; it is closed from the window itself.
    function popOutPreviewWindow() {
        var window = makePreviewWindow()
        if (!window.visible)
            window.show()
        window.raise()
        window.requestActivate()
        previewWindowOpen()
    }

    // The preview window, made now if it is not yet.
    function makePreviewWindow() {
        if (!previewWindowLoader.active) {
            previewWindowLoader.setSource("../windows/PreviewWindow.qml", {
                "objectName": "previewWindow",
                "canvas": mainViewRoot.gridView,
                "mainRectangle": mainViewRoot,
                "appWindow": mainViewRoot.mainWindow
            })
            previewWindowLoader.active = true
        }
        return previewWindowLoader.item
    }

    function resetToDefaults() {
        sidebarPreview.playbackControls.resetToDefaults()
        if (windowPreview)
            windowPreview.playbackControls.resetToDefaults()
        sidebarPreview.previewTile.setDefaultRect()
        sidebarPreview.hintShown = true
        if (windowPreview) {
            windowPreview.previewTile.setDefaultRect()
            windowPreview.hintShown = true
        }
    }

    // Read from its file when first made, so that its types load only then.
    Loader {
        id: previewWindowLoader
        active: false
        onLoaded: item.previewView.syncFormPlayBackObj(sidebarPreview)
    }

    Connections {
        target: mainViewRoot.previewWindow
        function onVisibleChanged() {
            var popOut = mainViewRoot.previewWindow
            if (popOut.visible) {
                popOut.previewView.syncFormPlayBackObj(sidebarPreview)
            } else {
                sidebarPreview.syncFormPlayBackObj(popOut.previewView)
                mainViewRoot.previewWindowClosed()
            }
        }
    }

    Connections {
        target: mainViewRoot.sidebarPreview
        function onPopoutClicked() {
            if (mainViewRoot.previewAction)
                mainViewRoot.previewAction.trigger()
            else
                mainViewRoot.popOutPreviewWindow()
        }
    }

    Keys.onSpacePressed: sidebarPreview.playbackControls.play()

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
