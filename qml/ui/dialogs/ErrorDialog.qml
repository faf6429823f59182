import QtQuick 2.15
import QtQuick.Window 2.15
import "../custom"

// Placeholder for the error window, with the interface the main window
// uses; the window itself replaces this file.
TWWindow {
    id: errorWindow
    objectName: "errorDialog"
    title: qsTr("An Error Has Occured")
    modality: Qt.ApplicationModal
    width: 660
    height: 260
    minimumWidth: 660
    maximumWidth: 660
    minimumHeight: 260
    maximumHeight: 260

    property string errorTitle: qsTr("No Title")
    property string errorText: qsTr("No Details")
    property var helpMethod: null
}
