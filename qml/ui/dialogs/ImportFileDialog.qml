import QtQuick 2.15
import QtQuick.Dialogs 1.3

// The import file dialog. The main window makes it on the first import, so
// the file dialog module is not loaded at start.
FileDialog {
    objectName: "importDialog"
    title: qsTr("Choose Files to Import")
    selectMultiple: true
    nameFilters: TW.getImportDialogFilter()

    // The main window: its start folder and where the chosen files go.
    property var window: null

    onVisibleChanged: {
        if (visible && window)
            folder = window.importStartFolder()
    }
    onAccepted: {
        if (window)
            window.acceptImport(fileUrls, folder)
    }
}
