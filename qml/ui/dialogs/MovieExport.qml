import QtQuick 2.15

// Placeholder for the contents of "Export Movie Options", with the interface
// the main window uses; the contents replace this file.
//
// The main window's dialog calls dialogAboutToShow() before it shows and
// dialogAccepted() on Export; the contents raise the request through
// qApp.exportAsMovie.
Item {
    id: content
    objectName: "movieExportID"
    implicitWidth: 350
    implicitHeight: 286

    property int startFrame: 0
    property int endFrame: 0
    property int frameRate: 1

    function setMinAndMaxFrame(min, max) {
        startFrame = min
        endFrame = max
    }
    function setFrameRate(fps) {
        frameRate = Math.max(1, Math.min(100, fps))
    }
    function dialogAboutToShow() {}
    function dialogAccepted() {}
}
