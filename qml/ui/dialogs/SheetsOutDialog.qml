import QtQuick 2.15

// Placeholder for the contents of "Export Sheet Options", with the interface
// the main window uses; the contents replace this file.
//
// The main window's dialog calls dialogAboutToShow() before it shows and
// dialogAccepted() on Export; the contents raise the request through
// qApp.exportAsSheet. Clear calls reset().
Item {
    id: content
    objectName: "sheetsOutDialogID"
    implicitWidth: 400
    implicitHeight: 260

    property int startFrame: 0
    property int endFrame: 0
    property bool hasError: false
    property size canvasSize: Qt.size(0, 0)
    property int paddingWidth: 0
    property int paddingheight: 0

    function setMinAndMaxFrame(min, max) {
        startFrame = min
        endFrame = max
    }
    function reset() {}
    function dialogAboutToShow() {}
    function dialogAccepted() {}
}
