import QtQuick 2.15
import QtQuick.Dialogs 1.3
import "exportchecks.js" as Checks

// Options of "Export Frames": the frames in the chosen range become numbered
// image files in the chosen folder. The folder lives in folderUrl (a file:
// URL); the label only shows it, so an error text on the label can never be
// taken for a folder.
FilesOutDialogForm {
    id: fileDialogOutID

    readonly property int startFrame: choices.startFrame
    readonly property int endFrame: choices.endFrame
    property alias folderChooser: folderChooser

    // The frame model (the document); the range offered is 0 .. n - 1.
    property var frameModel: null
    property int frameCount: frameModel ? frameModel.count : 0

    // The folder taken from the chooser, "" until one is taken.
    property string folderUrl: ""
    // The last choice was refused (not writable) or the chooser was
    // cancelled with no folder taken.
    property bool folderRefused: false
    readonly property bool noFolderTaken: folderUrl === ""

    // Why Export is disabled, "" when it is enabled.
    readonly property string exportProblem: {
        if (folderError)
            return qsTr("Can not export to this folder. Verify Permissions")
        if (noFolderTaken)
            return qsTr("Click Browse to select where to export")
        var problem = Checks.prefixProblem(prefixField.text)
        if (problem === "")
            problem = choices.problem
        if (problem === "")
            problem = Checks.sizesProblem(frameModel)
        return problem
    }
    readonly property bool hasError: exportProblem !== ""
    readonly property bool canExport: !hasError

    folderError: folderRefused
    folderText: noFolderTaken ? qsTr("Click Browse to select where to export")
                              : TW.urlToNativePath(folderUrl)
    problemLabel.text: (folderError || noFolderTaken) ? "" : exportProblem
    prefixError: Checks.prefixProblem(prefixField.text) !== ""

    startSpinBox.editable: false
    endSpinBox.editable: false

    function setMinAndMaxFrame(min, max) {
        choices.setMinAndMaxFrame(min, max)
    }

    // The dialog is about to be shown: formats, bit depths and the range
    // are taken afresh, and the folder is checked again.
    function prepare() {
        choices.takeImageFormats()
        choices.takeRange(frameCount)
        recheckFolder()
    }

    // Opened or closed: a refused choice is forgotten, a folder taken
    // earlier must still be writable.
    function recheckFolder() {
        folderRefused = false
        if (!noFolderTaken && !TW.canWriteToFolder(folderUrl))
            folderRefused = true
    }

    function browse() {
        folderRefused = false
        folderChooser.folder = TW.nativePathToUrl(TW.getLastSavePath())
        folderChooser.open()
    }

    // The chooser's acceptance, with its first chosen folder.
    function folderChosen(url) {
        var text = url ? url.toString() : ""
        if (text !== "" && TW.canWriteToFolder(text)) {
            folderUrl = text
            folderRefused = false
        } else {
            folderRefused = true
        }
        if (text !== "")
            TW.setLastSavePath(TW.urlToNativePath(text))
    }

    // The chooser was cancelled: a folder already taken stays.
    function rejected() {
        if (noFolderTaken)
            folderRefused = true
        else
            recheckFolder()
    }

    // The main window's dialog: about to show, opened or closed, Export.
    function dialogAboutToShow() {
        prepare()
    }
    function updateErrorState() {
        recheckFolder()
    }
    function dialogAccepted() {
        exportFrames()
    }

    // Export was pressed, the dialog still open: the folder is checked
    // again, and one gone or no longer writable shows its error here.
    function readyToExport() {
        recheckFolder()
        return !hasError
    }

    // The request of this dialog on top of the document's base record.
    function buildRequest(base) {
        var request = choices.addTo(base)
        request[saveFolderPathKey] = folderUrl
        request[frameNameKey] = prefixField.text
        return request
    }

    // Export: sends the request, unless something is wrong. Returns whether
    // a request went out. The request and the errors go to the main window
    // itself (qApp), which writes the files.
    function exportFrames() {
        var missing = choices.missingFormat()
        if (missing) {
            qApp.errorEmitted(missing)
            return false
        }
        if (!noFolderTaken && !TW.canWriteToFolder(folderUrl))
            folderRefused = true
        if (hasError)
            return false
        qApp.exportAsFile(buildRequest(qApp.createJSONExportData()))
        return true
    }

    Connections {
        target: fileDialogOutID.browseButton
        function onClicked() {
            fileDialogOutID.browse()
        }
    }

    FileDialog {
        id: folderChooser
        title: qsTr("Choose Folder to Import To")
        modality: Qt.WindowModal
        selectFolder: true
        selectMultiple: true
        Component.onCompleted: folder = TW.nativePathToUrl(TW.getLastSavePath())
        onAccepted: fileDialogOutID.folderChosen(fileUrls.length > 0 ? fileUrls[0] : fileUrl)
        onRejected: fileDialogOutID.rejected()
    }
}
