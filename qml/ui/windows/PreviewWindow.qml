import QtQuick 2.15
import "../custom"

// Placeholder for the preview window, with its interface; the window
// itself replaces this file.
TWWindow {
    id: window
    title: qsTr("preview window")
    width: 512
    height: 512
    minimumWidth: 512
    minimumHeight: 512
    property var previewView: null
    property var canvas: null
    property var mainRectangle: null
}
