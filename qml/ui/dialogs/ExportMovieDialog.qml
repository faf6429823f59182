import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// Export Movie: the movie's options, Export and Cancel.
Dialog {
    id: dialog
    objectName: "exportAsMovieDialog"
    title: qsTr("Export Movie Options")
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: movieExportID.implicitWidth + 100
    height: movieExportID.implicitHeight + 150
    closePolicy: Popup.CloseOnEscape

    property alias contents: movieExportID
    // The main window, whose theme the buttons follow.
    property var appWindow: null
    // The window's main view (the frames and the preview) and the progress
    // dialog the export reports to.
    property var mainView: null
    property var progressDialog: null
    // Makes the progress dialog when none was handed in yet.
    property var makeProgressDialog: null
    property var frameModel: null

    MovieExport {
        id: movieExportID
        anchors.fill: parent
        mainView: dialog.mainView
        progressDialog: dialog.progressDialog
        makeProgressDialog: dialog.makeProgressDialog
        frameModel: dialog.frameModel
    }
    footer: TWDialogButtonBox {
        appWindow: dialog.appWindow
        Button {
            objectName: "exportMovieButton"
            text: qsTr("Export")
            enabled: movieExportID.canExport
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
    onAboutToShow: movieExportID.dialogAboutToShow()
    // The contents start the progress task (it cannot be cancelled) and
    // show the dialog before the request goes out.
    onAccepted: movieExportID.dialogAccepted()
}
