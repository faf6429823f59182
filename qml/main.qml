import QtQuick 2.15
import QtQuick.Controls 2.15
import "ui/custom"
import "ui/views"
import "ui/dialogs"
import "ui/dialogs/exportrequest.js" as ExportRequest

TWApplicationWindow {
    id: appWindow
    objectName: "appWindow"

    title: Qt.application.name + qsTr(" Beta")
    width: 1024
    height: 768
    minimumWidth: 512
    minimumHeight: 600
    visible: true
    flags: Qt.Window | Qt.WindowFullscreenButtonHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowMinMaxButtonsHint | Qt.WindowCloseButtonHint

    property ApplicationWindow qApp: appWindow
    property alias settings: mainSettings
    property bool isdarkMode: mainSettings.isDarkMode
    property color sBackgroundColor: isdarkMode ? "#383838" : "white"
    property alias documentView: rootView.mainView

    // Addresses fixed when the program is built (never read from the
    // settings store); only https: and file: addresses are opened.
    readonly property string helpUrl: buildLinks.help
    readonly property string qtLicenseUrl: buildLinks.qtLicense
    readonly property string ffmpegLicenseUrl: buildLinks.ffmpegLicense

    // The document has frames: its row count, since the column count stays
    // 0 when frames arrive by a paste into an empty document.
    readonly property bool hasFrames: documentView.viewModel.count > 0
    // An import is adding frames to the document.
    readonly property bool documentBusy: documentView.importRunning === true
    readonly property bool exportOrSliceShown: shown(exportAsSheetDialog.object) || shown(exportAsMovieDialog.object)
                                               || shown(exportAsFileDialog.object) || shown(sliceDialog.object)

    // The contents of the export dialogs once they are made (null before),
    // under the names callers have always used.
    readonly property var sheetsOutDialogID: exportAsSheetDialog.object ? exportAsSheetDialog.object.contents : null
    readonly property var movieExportID: exportAsMovieDialog.object ? exportAsMovieDialog.object.contents : null
    readonly property var fileDialogOutID: exportAsFileDialog.object ? exportAsFileDialog.object.contents : null

    // True once the menus have their entries.
    readonly property bool menuEntriesMade: {
        var menus = mainMenu.menus
        for (var i = 0; i < menus.length; ++i) {
            if (menus[i].entriesMade !== true)
                return false
        }
        return true
    }

    // True once the menu entries (the grid's context menu's too), dialogs
    // and the preview window that start-up leaves until after the first
    // frame are all made.
    readonly property bool deferredPartsMade: menuEntriesMade
                                              && documentView.contextMenu.entriesMade
                                              && progressDialogPart.object !== null
                                              && exportAsSheetDialog.object !== null
                                              && exportAsMovieDialog.object !== null
                                              && exportAsFileDialog.object !== null
                                              && settingsDialog.object !== null
                                              && aboutDialog.object !== null
                                              && clearConfirmDialog.object !== null
                                              && errorDialog.object !== null
                                              && sliceDialog.object !== null
                                              && rootView.previewWindowMade
                                              && glyphWarmUp.done

    signal exportAsFile(var dataToSave)
    signal exportAsSheet(var sheetDataToSave)
    signal exportAsMovie(var movieDataToSave)
    signal errorEmitted(var error)
    signal imageWasImported(var url)
    signal logInfoEmitted(var info)
    signal progressDetails(var detials)
    signal progressValue(var value)
    signal progressStatus(var status)
    signal progressFinished()

    // The dialogs are made when they are first opened, or after the window
    // has shown its first frame (see prepareDeferredParts).
    TWDeferred {
        id: settingsDialog
        file: "ui/dialogs/PreferenceDialog.qml"
        initialProperties: ({ "appWindow": appWindow })
    }

    TWSettings {
        id: mainSettings
        objectName: "mainSettings"
    }

    // --- actions --------------------------------------------------------

    Action {
        id: resetNewAction
        objectName: "resetNewAction"
        text: qsTr("Clear")
        shortcut: "Ctrl+Shift+C"
        enabled: appWindow.hasFrames && !appWindow.documentBusy && !appWindow.exportOrSliceShown
        onTriggered: appWindow.requestClear()
    }
    Action {
        id: importAction
        objectName: "importAction"
        text: qsTr("Import")
        shortcut: "Ctrl+I"
        enabled: !appWindow.documentBusy
        onTriggered: appWindow.openImportDialog()
    }
    Action {
        id: exportAsFiles
        objectName: "exportAsFiles"
        text: qsTr("Export Frames")
        shortcut: "Ctrl+E"
        enabled: appWindow.hasFrames
        onTriggered: {
            var dialog = exportAsFileDialog.get()
            dialog.contents.setMinAndMaxFrame(0, documentView.viewModel.count - 1)
            dialog.open()
        }
    }
    Action {
        id: exportAsSheetAction
        objectName: "exportAsSheetAction"
        text: qsTr("Export as Sheet")
        shortcut: "Ctrl+Shift+E"
        enabled: appWindow.hasFrames
        onTriggered: exportAsSheetDialog.get().open()
    }
    Action {
        id: exportAsMovieAction
        objectName: "exportAsMovieAction"
        text: qsTr("Export as Movie")
        shortcut: "Ctrl+Shift+M"
        enabled: appWindow.hasFrames && ffmpegFound === true
                 && !(appWindow.movieExportID && appWindow.movieExportID.exportRunning)
        onTriggered: exportAsMovieDialog.get().open()
    }
    Action {
        id: settingsAction
        objectName: "settingsAction"
        text: qsTr("Preferences")
        onTriggered: settingsDialog.get().open()
    }
    Action {
        id: exitAction
        objectName: "exitAction"
        text: qsTr("Exit")
        shortcut: StandardKey.Quit
        onTriggered: Qt.quit()
    }
    Action {
        id: showHideProSideBarAction
        objectName: "showHideProSideBarAction"
        text: (rootView.sidebarVisible ? qsTr("Hide") : qsTr("Show")) + qsTr(" Sidebar")
        onTriggered: rootView.toggleSidebar()
    }
    Action {
        id: popOutPreviewWindowAction
        objectName: "popOutPreviewWindowAction"
        text: qsTr("preview")
        shortcut: "Ctrl+Shift+P"
        checkable: true
        onTriggered: rootView.popOutPreviewWindow()
    }
    Action {
        id: bringAppWindowFrontAction
        objectName: "bringAppWindowFrontAction"
        text: qsTr("Tilewright")
        shortcut: "Ctrl+F"
        checkable: true
        onTriggered: {
            appWindow.raise()
            appWindow.requestActivate()
            checked = true
        }
    }
    Action {
        id: aboutAction
        objectName: "aboutAction"
        text: qsTr("About ") + Qt.application.name
        onTriggered: aboutDialog.get().open()
    }
    Action {
        id: checkForUpdates
        objectName: "checkForUpdates"
        text: qsTr("Check For Updates")
        enabled: TW.canUpdate
        onTriggered: appWindow.runUpdateCheck()
    }
    Action {
        id: onlineHelpAction
        objectName: "onlineHelpAction"
        text: qsTr("Online Help")
        onTriggered: appWindow.openHelp()
    }

    // Second keys of grid actions: the PC keyboard's Delete key deletes like
    // Backspace, and Zoom In also answers Ctrl+= (a US layout needs Shift
    // for "+").
    Shortcut {
        objectName: "deleteKeyShortcut"
        sequence: "Delete"
        enabled: documentView.deleteSelectedItemsAction.enabled
        onActivated: documentView.deleteSelectedItemsAction.trigger()
    }
    Shortcut {
        objectName: "zoomInEqualShortcut"
        sequence: "Ctrl+="
        enabled: documentView.zoomInAction.enabled
        onActivated: documentView.zoomInAction.trigger()
    }

    // --- menus ------------------------------------------------------------

    // Held by a property, not as a child item: on Linux it becomes the
    // window's menuBar, elsewhere the native bar attaches itself.
    property QtObject mainMenuBar: TWMenuBar {
        id: mainMenu
        objectName: "mainMenu"
        window: appWindow

        TWMenu {
            objectName: "fileMenu"
            title: qsTr("File")
            entries: Component {
                TWMenuEntries {
                    TWMenuItem { objectName: "clearMenuItem"; action: resetNewAction }
                    TWMenuItem { objectName: "importMenuItem"; action: importAction }
                    TWMenuSeparator {}
                    TWMenuItem { objectName: "exportFramesMenuItem"; action: exportAsFiles }
                    TWMenuItem { objectName: "exportSheetMenuItem"; action: exportAsSheetAction }
                    TWMenuItem { objectName: "exportMovieMenuItem"; action: exportAsMovieAction }
                    TWMenuSeparator {}
                    TWMenuItem { objectName: "preferencesMenuItem"; action: settingsAction }
                    TWMenuSeparator {}
                    TWMenuItem { objectName: "exitMenuItem"; action: exitAction }
                }
            }
        }
        TWMenu {
            objectName: "editMenu"
            title: qsTr("Edit")
            entries: Component {
                TWMenuEntries {
                    TWMenuItem { objectName: "undoMenuItem"; action: documentView.undoAction }
                    TWMenuItem { objectName: "redoMenuItem"; action: documentView.redoAction }
                    TWMenuSeparator {}
                    TWMenuItem { objectName: "cutMenuItem"; action: documentView.cutAction }
                    TWMenuItem { objectName: "copyMenuItem"; action: documentView.copyAction }
                    TWMenuItem { objectName: "pasteMenuItem"; action: documentView.pasteAction }
                    TWMenuSeparator {}
                    TWMenuItem { objectName: "selectAllMenuItem"; action: documentView.selectAllAction }
                    TWMenuSeparator {}
                    TWMenuItem { objectName: "sliceMenuItem"; action: documentView.sliceAction }
                    TWMenuItem { objectName: "trimMenuItem"; action: documentView.trimFramesKeepCenteredAction }
                }
            }
        }
        TWMenu {
            objectName: "viewMenu"
            title: qsTr("View")
            entries: Component {
                TWMenuEntries {
                    TWMenuItem { objectName: "zoomInMenuItem"; action: documentView.zoomInAction }
                    TWMenuItem { objectName: "zoomOutMenuItem"; action: documentView.zoomOutAction }
                    TWMenuItem { objectName: "zoomToFitMenuItem"; action: rootView.zoomToFitAction }
                    TWMenuItem { objectName: "sidebarMenuItem"; action: showHideProSideBarAction }
                }
            }
        }
        TWMenu {
            id: windowsMenu
            objectName: "windowsMenu"
            title: qsTr("Window")
            shown: Qt.platform.os !== "windows"
            entries: Component {
                TWMenuEntries {
                    TWMenuItem { objectName: "previewMenuItem"; action: popOutPreviewWindowAction }
                    TWMenuItem { objectName: "mainWindowMenuItem"; action: bringAppWindowFrontAction }
                }
            }
        }
        TWMenu {
            objectName: "helpMenu"
            title: qsTr("Help")
            entries: Component {
                TWMenuEntries {
                    TWMenuItem { objectName: "onlineHelpMenuItem"; action: onlineHelpAction }
                    TWPlatformMenuItem {
                        objectName: "checkForUpdatesMenuItem"
                        action: checkForUpdates
                        visible: Qt.platform.os !== "linux" || checkForUpdates.enabled
                    }
                    TWMenuSeparator { visible: Qt.platform.os !== "osx" }
                    TWPlatformMenuItem { objectName: "aboutMenuItem"; action: aboutAction }
                }
            }
        }
    }

    // --- toolbar ------------------------------------------------------------

    header: ToolBar {
        id: mainToolbar
        objectName: "mainToolbar"
        topPadding: 5
        background: Rectangle {
            color: appWindow.isdarkMode ? "#3a3a3a" : "#e1e1e1"
        }

        TWToolBar {
            id: toolBar
            objectName: "toolBar"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            dark: appWindow.isdarkMode

            // The window's actions by their ids (an id wins over the
            // toolbar's property of the same name).
            clearAction: resetNewAction
            importAction: importAction
            exportAsFilesAction: exportAsFiles
            exportAsSheetAction: exportAsSheetAction
            exportAsMovieAction: exportAsMovieAction
            sliceAction: documentView.sliceAction
            trimAction: documentView.trimFramesKeepCenteredAction
            undoAction: documentView.undoAction
            redoAction: documentView.redoAction
            zoomInAction: documentView.zoomInAction
            zoomOutAction: documentView.zoomOutAction
            helpAction: onlineHelpAction
        }
    }

    // --- document -----------------------------------------------------------

    MainView {
        id: rootView
        objectName: "rootView"
        anchors.fill: parent
        previewAction: popOutPreviewWindowAction
        mainWindow: appWindow
        importProgressDialog: appWindow.progressDialog
        makeImportProgressDialog: function () { return appWindow.makeProgressDialog() }
        // Made at the latest when the document first has frames, before a
        // frame can be chosen for slicing.
        frameSliceDialog: sliceDialog.object

        function setWindowCheckedAction() {
            var previewChecked = rootView.previewWindowVisable && rootView.previewWindowActive
            popOutPreviewWindowAction.checked = previewChecked
            bringAppWindowFrontAction.checked = !previewChecked
        }

        onPreviewWindowActiveChanged: setWindowCheckedAction()
        onPreviewWindowOpen: setWindowCheckedAction()
        onPreviewWindowClosed: setWindowCheckedAction()
    }

    // The request base of every export: the document's part.
    function createJSONExportData() {
        return ExportRequest.base(documentView.viewModel)
    }

    // --- dialogs --------------------------------------------------------------

    // The progress dialog of the import and the movie export: made by the
    // first task or report that needs it (makeProgressDialog), or after the
    // first frame.
    TWDeferred {
        id: progressDialogPart
        file: "ui/dialogs/ProgressDialog.qml"
        initialProperties: ({ "appWindow": appWindow })
    }
    // The progress dialog once it is made; null before.
    readonly property var progressDialog: progressDialogPart.object

    function makeProgressDialog() {
        return progressDialogPart.get()
    }
    TWDeferred {
        id: aboutDialog
        file: "ui/dialogs/AboutDialog.qml"
        initialProperties: ({ "title": aboutAction.text, "appWindow": appWindow })
    }
    // Made by the first error record at the latest.
    TWDeferred {
        id: errorDialog
        file: "ui/dialogs/ErrorDialog.qml"
        initialProperties: ({ "appWindow": appWindow,
                              "helpMethod": function () { appWindow.openHelp() } })
    }

    TWDeferred {
        id: exportAsMovieDialog
        file: "ui/dialogs/ExportMovieDialog.qml"
        initialProperties: ({ "appWindow": appWindow, "mainView": rootView,
                              "makeProgressDialog": function () { return appWindow.makeProgressDialog() },
                              "frameModel": documentView.viewModel })
    }

    TWDeferred {
        id: exportAsSheetDialog
        file: "ui/dialogs/ExportSheetDialog.qml"
        initialProperties: ({ "appWindow": appWindow, "frameModel": documentView.viewModel })
    }

    TWDeferred {
        id: exportAsFileDialog
        file: "ui/dialogs/ExportFramesDialog.qml"
        initialProperties: ({ "appWindow": appWindow, "frameModel": documentView.viewModel })
    }

    // The import file dialog, made on first use (openImportDialog).
    property QtObject importDialog: null

    TWDeferred {
        id: sliceDialog
        file: "ui/dialogs/SliceAnimDialog.qml"
        initialProperties: ({ "appWindow": appWindow })
    }

    // Clear loses every frame and the whole undo history: ask first.
    TWDeferred {
        id: clearConfirmDialog
        file: "ui/dialogs/ClearConfirmDialog.qml"
        initialProperties: ({ "appWindow": appWindow })
    }

    // --- plain functions (the handlers above call them; so do the tests) ----

    // True for a dialog that is made and shown.
    function shown(dialog) {
        return dialog !== null && dialog !== undefined && dialog.visible === true
    }

    // What start-up leaves until the window is on screen: the menu entries,
    // the dialogs and the preview window are made from here on, one at a time with the event
    // loop turning in between, unless their first use makes one sooner. The
    // application calls this after the first frame.
    function prepareDeferredParts() {
        if (!deferredPartsMade)
            deferredPartsTimer.start()
    }

    // Makes the next part not made yet; false when there is none.
    function makeNextDeferredPart() {
        var menus = mainMenu.menus
        for (var m = 0; m < menus.length; ++m) {
            if (menus[m].entriesMade !== true) {
                menus[m].makeEntries()
                return true
            }
        }
        if (!documentView.contextMenu.entriesMade) {
            documentView.contextMenu.makeEntries()
            return true
        }
        var dialogs = [progressDialogPart, settingsDialog, clearConfirmDialog, exportAsFileDialog, exportAsSheetDialog,
                       exportAsMovieDialog, sliceDialog, errorDialog, aboutDialog]
        for (var i = 0; i < dialogs.length; ++i) {
            if (dialogs[i].object === null) {
                dialogs[i].get()
                return true
            }
        }
        if (!rootView.previewWindowMade) {
            rootView.makePreviewWindow()
            return true
        }
        if (!glyphWarmUp.active && !glyphWarmUp.done) {
            glyphWarmUp.start()
            return true
        }
        return false
    }

    // The text of the window is drawn from glyph caches that the first frame
    // filled with its own letters only. A dialog that needs more letters
    // makes the renderer enlarge a cache, which costs a software renderer
    // about a tenth of a second, and the progress dialog opens just as
    // ffmpeg starts splitting. So once the window is on screen, the
    // printable ASCII letters, plain and bold, are drawn for a moment,
    // clipped to one pixel under the window's contents.
    Loader {
        id: glyphWarmUp
        objectName: "glyphWarmUp"
        z: -1
        width: 1
        height: 1
        clip: true
        active: false
        // True once the letters have had their moment on screen.
        property bool done: false

        function start() {
            active = true
            glyphWarmUpTimer.start()
        }

        sourceComponent: Column {
            readonly property string letters: " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
            Label { text: parent.letters }
            Label { text: parent.letters; font.bold: true }
        }

        Timer {
            id: glyphWarmUpTimer
            interval: 100
            onTriggered: {
                glyphWarmUp.active = false
                glyphWarmUp.done = true
            }
        }
    }

    // The first part a moment after the first frame, then one per turn.
    Timer {
        id: deferredPartsTimer
        interval: 200
        repeat: true
        onTriggered: {
            interval = 10
            if (!appWindow.makeNextDeferredPart())
                stop()
        }
    }

    // Clear: at once for an empty document, else after the confirmation.
    function requestClear() {
        if (hasFrames)
            clearConfirmDialog.get().open()
        else
            clearDocument()
    }

    function clearDocument() {
        documentView.resetToDefaults()
        rootView.resetToDefaults()
        if (sheetsOutDialogID)
            sheetsOutDialogID.reset()
    }

    // The import dialog, made the first time it is needed; null when it
    // could not be made (logged).
    function makeImportDialog() {
        if (!importDialog) {
            var component = Qt.createComponent("ui/dialogs/ImportFileDialog.qml")
            if (component.status !== Component.Ready) {
                console.warn("The import dialog could not be made:", component.errorString())
                return null
            }
            importDialog = component.createObject(appWindow, { "window": appWindow })
        }
        return importDialog
    }

    function openImportDialog() {
        var dialog = makeImportDialog()
        if (dialog)
            dialog.open()
    }

    // The import dialog's start folder: the last import folder while it
    // still exists, else the home folder.
    function importStartFolder() {
        var path = TW.getLastImportPath()
        if (!TW.folderExists(path))
            path = TW.getUserHomePath()
        return TW.nativePathToUrl(path)
    }

    function acceptImport(urls, folder) {
        var list = []
        for (var i = 0; i < urls.length; ++i)
            list.push(urls[i])
        if (list.length > 0)
            documentView.importUrls(list, -1)
        if (folder !== undefined && folder !== null && String(folder) !== "")
            TW.setLastImportPath(TW.urlToNativePath(folder))
    }

    // Only https: (with a host) and file: addresses leave the program.
    function isOpenableUrl(url) {
        var text = String(url === undefined || url === null ? "" : url)
        return /^https:\/\/[^\/?#\s]+/i.test(text) || /^file:/i.test(text)
    }

    function openExternalUrl(url) {
        if (!isOpenableUrl(url)) {
            console.warn("Refused to open the address", url)
            return false
        }
        return Qt.openUrlExternally(url)
    }

    // Without a program of the desktop to open it, the user is told where
    // the help is.
    function openHelp() {
        if (openExternalUrl(helpUrl))
            return true
        errorEmitted({ "title": qsTr("Could Not Open Help"),
                       "description": qsTr("No program on this desktop opened the help at ") + helpUrl,
                       "suggestion": qsTr("Open that address in a browser or file viewer.") })
        return false
    }

    function runUpdateCheck() {
        var result = TW.checkForUpdate()
        if (result === 1)
            Qt.quit()
        return result
    }

    // The window's reports, passed on to the dialogs and the document.
    ReportRouter {
        id: reports
        window: appWindow
        errorDialog: errorDialog.object
        makeErrorDialog: function () { return errorDialog.get() }
        progressDialog: appWindow.progressDialog
        makeProgressDialog: function () { return appWindow.makeProgressDialog() }
        documentView: appWindow.documentView
    }

    function showError(error) {
        reports.showError(error)
    }

    function showProgressIfHidden() {
        reports.showProgressIfHidden()
    }

    onHasFramesChanged: {
        if (hasFrames)
            sliceDialog.get()
    }

    Component.onCompleted: {
        if (!rootView.previewWindowActive)
            bringAppWindowFrontAction.checked = true
        if (Qt.platform.os === "linux")
            appWindow.menuBar = mainMenu
    }
}
