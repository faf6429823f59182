import QtQuick 2.15
import QtQuick.Window 2.15
import "../custom"

// A window of its own for the playback preview.
TWWindow {
    id: previewWindow
    title: qsTr("preview window")
    width: 512
    height: 512
    minimumWidth: 512
    minimumHeight: 512
    flags: Qt.Window | Qt.WindowFullscreenButtonHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinMaxButtonsHint | Qt.WindowCloseButtonHint
    // Follows the theme of the main window handed in as appWindow.
    color: (appWindow && appWindow.isdarkMode) ? "#383838" : "white"

    property alias previewView: form.previewView
    property var canvas: null
    property var mainRectangle: null

    PreviewWindowForm {
        id: form
        anchors.fill: parent
        previewView.canvas: previewWindow.canvas
        previewView.mainRectangle: previewWindow.mainRectangle
    }

    Shortcut {
        sequence: "Space"
        context: Qt.WindowShortcut
        onActivated: form.previewView.playbackControls.play()
    }
    Shortcut {
        objectName: "closePreviewShortcut"
        sequence: "Ctrl+W"
        context: Qt.WindowShortcut
        onActivated: previewWindow.hide()
    }

    // Its title bar's close button hides it as Ctrl+W does. A closed window
    // would lose its native window without a focus change, and so keep its
    // active focus item: the main window would take it for the active one.
    onClosing: function (close) {
        close.accepted = false
        previewWindow.hide()
    }

    onWidthChanged: form.previewView.previewTile.refresh()
    onHeightChanged: form.previewView.previewTile.refresh()
}
