import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// Export Frames: the files' options, Export and Cancel.
Dialog {
    id: filesDialog
    objectName: "exportAsFileDialog"
    title: qsTr("Export Frames Options")
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: fileDialogOutID.implicitWidth + 100
    height: fileDialogOutID.implicitHeight + 100
    closePolicy: Popup.CloseOnEscape

    property alias contents: fileDialogOutID
    // The main window, whose theme the buttons follow.
    property var appWindow: null
    property var frameModel: null

    FilesOutDialog {
        id: fileDialogOutID
        anchors.fill: parent
        frameModel: filesDialog.frameModel
    }
    footer: TWDialogButtonBox {
        appWindow: filesDialog.appWindow
        // Checked before the dialog closes: a folder gone meanwhile keeps
        // it open, saying so.
        Button {
            objectName: "exportFramesButton"
            text: qsTr("Export")
            enabled: !fileDialogOutID.hasError
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: {
                if (fileDialogOutID.readyToExport())
                    filesDialog.accept()
            }
        }
        Button {
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
    onAboutToShow: fileDialogOutID.dialogAboutToShow()
    onOpened: fileDialogOutID.updateErrorState()
    onClosed: fileDialogOutID.updateErrorState()
    onAccepted: fileDialogOutID.dialogAccepted()
}
