import QtQuick 2.15

// Placeholder for the contents of "Export Frames Options", with the
// interface the main window uses; the contents replace this file.
//
// The main window's dialog calls dialogAboutToShow() before it shows,
// updateErrorState() when it opens or closes and dialogAccepted() on Export;
// the contents raise the request through qApp.exportAsFile.
Item {
    id: content
    objectName: "fileDialogOutID"
    implicitWidth: 352
    implicitHeight: 400

    property int startFrame: 0
    property int endFrame: 0
    property string framePrefix: qsTr("Frame")
    property bool hasError: true

    function setMinAndMaxFrame(min, max) {
        startFrame = min
        endFrame = max
    }
    function dialogAboutToShow() {}
    function updateErrorState() {}
    function dialogAccepted() {}
}
