import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Qt.labs.platform 1.1 as Platform
import TilewrightTest 1.0
import "WindowFixture.js" as Fixture

// The main window's actions, toolbar, menus, root-signal handlers and Clear.
TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown

    property var win: null
    property string framePath: ""

    Rectangle {
        id: picture
        width: 8
        height: 6
        color: "red"
    }

    function initTestCase() {
        win = Fixture.createWindow(testCase)
        // The import dialog (and its module) is made on first use.
        compare(win.importDialog, null)
        // As the program does after loading.
        TW.setSettings(win.settings)
        waitForRendering(win.contentItem)
        var folder = String(Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation))
        framePath = folder + "/frame.png"
        var saved = false
        picture.grabToImage(function (result) {
            saved = result.saveToFile(framePath.replace(/^file:\/\//, ""))
        })
        tryVerify(function () { return saved }, 5000, "fixture picture")
    }

    function cleanupTestCase() {
        win.destroy()
    }

    // Start-up leaves the dialogs and the preview window out; each is made
    // the first time it is used, and shows then.
    function test_deferredPartMadeOnFirstUse_data() {
        return [
            { tag: "preferences", action: "settingsAction", part: "settingsDialog", frames: 0 },
            { tag: "about", action: "aboutAction", part: "aboutDialog", frames: 0 },
            { tag: "export frames", action: "exportAsFiles", part: "exportAsFileDialog", frames: 2 },
            { tag: "export sheet", action: "exportAsSheetAction", part: "exportAsSheetDialog", frames: 2 },
            { tag: "export movie", action: "exportAsMovieAction", part: "exportAsMovieDialog", frames: 2 },
            { tag: "clear question", action: "resetNewAction", part: "clearConfirmDialog", frames: 2 },
            { tag: "preview window", action: "popOutPreviewWindowAction", part: "previewWindow", frames: 0 }
        ]
    }

    function test_deferredPartMadeOnFirstUse(data) {
        var bare = Fixture.createBareWindow(testCase)
        waitForRendering(bare.contentItem)
        verify(!bare.deferredPartsMade)
        compare(findChild(bare, data.part), null)
        if (data.frames > 0) {
            var urls = []
            for (var i = 0; i < data.frames; ++i)
                urls.push(framePath)
            bare.documentView.viewModel.addImages(urls, -1)
        }
        var action = findChild(bare, data.action)
        if (!action.enabled) {
            bare.destroy()
            skip("the action is off here (no ffmpeg)")
        }
        action.trigger()
        var part = findChild(bare, data.part)
        verify(part !== null, data.part)
        tryCompare(part, "visible", true)
        if (part.close)
            part.close()
        else
            part.hide()
        tryCompare(part, "visible", false)
        // Made once: the next use shows the same one.
        compare(findChild(bare, data.part), part)
        bare.destroy()
    }

    function test_progressDialogMadeOnFirstUse_data() {
        return [
            { tag: "progress report" },
            { tag: "import" }
        ]
    }

    // The progress dialog is not made at start-up; whatever needs it first
    // makes it, and every later task uses that one.
    function test_progressDialogMadeOnFirstUse(data) {
        var bare = Fixture.createBareWindow(testCase)
        waitForRendering(bare.contentItem)
        compare(findChild(bare, "progressDialog"), null)
        compare(bare.progressDialog, null)
        var dialog = null
        if (data.tag === "progress report") {
            bare.progressStatus("Processing 1 of 2 Files")
            dialog = findChild(bare, "progressDialog")
            verify(dialog !== null)
            tryCompare(dialog, "visible", true)
            compare(dialog.progressView.status, "Processing 1 of 2 Files")
            bare.progressFinished()
            verify(dialog.okEnabled)
            dialog.close()
        } else {
            bare.acceptImport([framePath, framePath], undefined)
            dialog = findChild(bare, "progressDialog")
            verify(dialog !== null)
            compare(dialog.title, "Importing Images Progress")
            tryCompare(bare.documentView, "importRunning", false, 20000)
            compare(bare.documentView.viewModel.count, 2)
            compare(bare.documentView.undoMangerStack.undoText, "Import Images")
        }
        compare(bare.progressDialog, dialog)
        compare(bare.makeProgressDialog(), dialog, "made once")
        tryCompare(dialog, "visible", false)
        bare.destroy()
    }

    // A menu has no entries until it first opens; they work then.
    function test_menuEntriesMadeOnFirstOpening() {
        var bare = Fixture.createBareWindow(testCase)
        waitForRendering(bare.contentItem)
        verify(!bare.menuEntriesMade)
        compare(findChild(bare, "importMenuItem"), null)
        var fileMenu = findChild(bare, "fileMenu")
        verify(fileMenu !== null)
        fileMenu.open()
        tryCompare(fileMenu, "opened", true)
        var entry = findChild(bare, "importMenuItem")
        verify(entry !== null)
        compare(entry.text, "Import")
        verify(entry.enabled)
        verify(fileMenu.width >= entry.neededWidth, "the menu fits its entries")
        fileMenu.close()
        tryCompare(fileMenu, "visible", false)
        compare(findChild(bare, "editMenu").entriesMade, false, "only the opened menu")
        bare.destroy()
    }

    // What the application asks for after the first frame makes every
    // deferred part without showing any.
    function test_deferredPartsPrepared() {
        var bare = Fixture.createBareWindow(testCase)
        bare.prepareDeferredParts()
        tryCompare(bare, "deferredPartsMade", true, 10000)
        verify(bare.menuEntriesMade)
        verify(findChild(bare, "aboutMenuItem") !== null)
        verify(bare.documentView.contextMenu.entriesMade)
        verify(!bare.documentView.contextMenu.visible)
        // The letters drawn to fill the glyph caches are gone again.
        var warmUp = findChild(bare, "glyphWarmUp")
        verify(warmUp.done)
        verify(!warmUp.active)
        var parts = ["progressDialog", "settingsDialog", "aboutDialog", "exportAsFileDialog",
                     "exportAsSheetDialog", "exportAsMovieDialog", "clearConfirmDialog", "previewWindow"]
        for (var i = 0; i < parts.length; ++i) {
            var part = findChild(bare, parts[i])
            verify(part !== null, parts[i])
            verify(!part.visible, parts[i])
        }
        bare.destroy()
    }

    function init() {
        // An import or group left by the previous case ends first; under load
        // its frames may still be loading.
        tryVerify(function () {
            return !win.documentView.importRunning && !win.documentView.undoMangerStack.isCreatingGroup
        }, 20000, "document idle")
        TW.reset()
        win.clearDocument()
        compare(win.documentView.viewModel.count, 0)
    }

    function cleanup() {
        var dialogs = ["clearConfirmDialog", "exportAsFileDialog", "exportAsSheetDialog",
                       "exportAsMovieDialog", "settingsDialog", "progressDialog", "aboutDialog"]
        for (var i = 0; i < dialogs.length; ++i) {
            var d = findChild(win, dialogs[i])
            if (d && d.visible)
                d.close()
            if (d)
                tryCompare(d, "visible", false)
        }
        var error = findChild(win, "errorDialog")
        if (error && error.visible)
            error.close()
        tryVerify(function () { return !win.exportOrSliceShown })
        if (!win.visible)
            win.visible = true
        var pacing = win.documentView.privateImportObjct
        if (pacing.running)
            pacing.cancel()
        else if (pacing.splitting)
            pacing.cancelSplitting()
    }

    function addFrames(n) {
        var urls = []
        for (var i = 0; i < n; ++i)
            urls.push(framePath)
        var before = win.documentView.viewModel.count
        win.documentView.viewModel.addImages(urls, -1)
        tryCompare(win.documentView.viewModel, "count", before + n)
        // Trimming and exports wait for the frames' sizes.
        tryCompare(win.documentView, "sizesLoading", false)
    }

    function action(name) {
        var found = findChild(win, name)
        verify(found, name)
        return found
    }

    function test_title() {
        compare(win.title, Qt.application.name + " Beta")
        compare(win.width, 1024)
        compare(win.height, 768)
    }

    // Clear, Import and the exports with their toolbar buttons.
    function test_enabledStates_data() {
        return [
            { tag: "empty", frames: 0, dialog: "", clear: false, imports: true, exports: false },
            { tag: "one frame", frames: 1, dialog: "", clear: true, imports: true, exports: true },
            { tag: "three frames", frames: 3, dialog: "", clear: true, imports: true, exports: true },
            { tag: "frames dialog open", frames: 2, dialog: "exportAsFileDialog", clear: false, imports: true, exports: true },
            { tag: "sheet dialog open", frames: 2, dialog: "exportAsSheetDialog", clear: false, imports: true, exports: true },
            { tag: "movie dialog open", frames: 2, dialog: "exportAsMovieDialog", clear: false, imports: true, exports: true },
        ]
    }

    function test_enabledStates(data) {
        if (data.frames > 0)
            addFrames(data.frames)
        if (data.dialog !== "") {
            var dialog = findChild(win, data.dialog)
            dialog.open()
            tryCompare(dialog, "visible", true)
        }
        var toolBar = findChild(win, "toolBar")
        var rows = [
            { action: "resetNewAction", alias: "clearEnabled", button: "clearButton", expected: data.clear },
            { action: "importAction", alias: "importEnabled", button: "importButton", expected: data.imports },
            { action: "exportAsFiles", alias: "exportAsFileEnabled", button: "exportAsFileButton", expected: data.exports },
            { action: "exportAsSheetAction", alias: "exportAsSheetEnabled", button: "exportAsSheetButton", expected: data.exports },
            { action: "exportAsMovieAction", alias: "exportAsMovieEnabled", button: "exportAsMovieButton",
              expected: data.exports && ffmpegFound === true },
        ]
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            compare(action(row.action).enabled, row.expected, row.action)
            compare(toolBar[row.alias], row.expected, row.alias)
            compare(findChild(toolBar, row.button).enabled, row.expected, row.button)
        }
        // Help works with any document.
        verify(toolBar.helpEnabled)
    }

    function test_toolbarFollowsGridActions() {
        var toolBar = findChild(win, "toolBar")
        var grid = win.documentView
        var pairs = [["sliceEnabled", grid.sliceAction], ["trimEnabled", grid.trimFramesKeepCenteredAction],
                     ["undoEnabled", grid.undoAction], ["redoEnabled", grid.redoAction],
                     ["zoomInEnabled", grid.zoomInAction], ["zoomOutEnabled", grid.zoomOutAction]]
        for (var round = 0; round < 2; ++round) {
            for (var i = 0; i < pairs.length; ++i)
                compare(toolBar[pairs[i][0]], pairs[i][1].enabled, pairs[i][0] + " round " + round)
            addFrames(2)
        }
        compare(toolBar.undoEnabled, true)
    }

    // The toolbar's buttons, left to right: name, caption, tooltip, icon
    // and the action each follows.
    function test_toolbarButtons() {
        var grid = win.documentView
        var rows = [
            ["clearButton", "Clear", "Clears the canvas", "clear", action("resetNewAction")],
            ["importButton", "Import Files", "Bring images into the canvas", "import", action("importAction")],
            ["exportAsFileButton", "Export Frames", "Saves the frames as individual files", "exportFiles",
             action("exportAsFiles")],
            ["exportAsSheetButton", "Export As Sheet", "Saves frames as a sprite sheet", "exportSheet",
             action("exportAsSheetAction")],
            ["exportAsMovieButton", "Export as Movie", "Saves the frames as a movie", "exportMovie",
             action("exportAsMovieAction")],
            ["sliceButton", "Slice Frame", "Slice sprite sheet into individual frames", "sliceFrames",
             grid.sliceAction],
            ["trimButton", "Trim Extra Alpha", "Removes extra transparency from all frames", "trimAlpha",
             grid.trimFramesKeepCenteredAction],
            ["undoButton", "Undo", "Undoes last action", "undo", grid.undoAction],
            ["redoButton", "Redo", "Redoes last action", "redo", grid.redoAction],
            ["zoomInButton", "Zoom In", "Zooms in on frames", "zoomIn", grid.zoomInAction],
            ["zoomOutButton", "Zoom Out", "Zooms out on frames", "zoomOut", grid.zoomOutAction],
            ["helpButton", "Help", "Online help docs", "help", action("onlineHelpAction")]
        ]
        var toolBar = findChild(win, "toolBar")
        var left = -1
        for (var i = 0; i < rows.length; ++i) {
            var button = findChild(toolBar, rows[i][0])
            verify(button, rows[i][0])
            verify(button.x > left, rows[i][0] + " right of the one before")
            left = button.x
            compare(button.width, 64)
            compare(button.height, 64)
            compare(button.text, rows[i][1])
            compare(button.toolTipText, rows[i][2])
            compare(String(button.imageSource), "qrc:/images/" + rows[i][3] + ".svg")
            compare(button.action, rows[i][4], rows[i][0] + " action")
            compare(button.enabled, rows[i][4].enabled, rows[i][0] + " enabled")
        }
    }

    function test_toolbarButtonsTrigger() {
        addFrames(1)
        var toolBar = findChild(win, "toolBar")
        var sheetDialog = findChild(win, "exportAsSheetDialog")
        mouseClick(findChild(toolBar, "exportAsSheetButton"))
        tryCompare(sheetDialog, "visible", true)
        sheetDialog.close()
        tryCompare(sheetDialog, "visible", false)
        // Help goes through the address check, and never to the real browser
        // here.
        mouseClick(findChild(toolBar, "helpButton"))
        compare(TW.openedUrls.length, 1)
        compare(TW.openedUrls[0], win.helpUrl)
    }

    // Clear asks before it throws frames away; an empty document clears at
    // once.
    function test_clearAsksFirst() {
        addFrames(2)
        var question = findChild(win, "clearConfirmDialog")
        action("resetNewAction").trigger()
        tryCompare(question, "visible", true)
        compare(win.documentView.viewModel.count, 2)
        question.reject()
        tryCompare(question, "visible", false)
        compare(win.documentView.viewModel.count, 2)

        action("resetNewAction").trigger()
        tryCompare(question, "visible", true)
        mouseClick(findChild(question, "clearConfirmButton"))
        tryCompare(question, "visible", false)
        compare(win.documentView.viewModel.count, 0)
        compare(win.documentView.undoMangerStack.undoText, "")

        win.requestClear()
        compare(question.visible, false)
        compare(win.documentView.viewModel.count, 0)
    }

    function test_errorRecords_data() {
        return [
            { tag: "full", record: { title: "T", description: "D", suggestion: "S" },
              title: "T", text: "D\nS", log: "Error Posted:T , S , D" },
            { tag: "no title", record: { description: "D", suggestion: "S" },
              title: "No Title", text: "D\nS", log: "Error Posted:No Title , S , D" },
            { tag: "no suggestion", record: { title: "T", description: "D" },
              title: "T", text: "D\n ", log: "Error Posted:T ,   , D" },
            { tag: "no description", record: { title: "T" },
              title: "T", text: "No Details\n ", log: "Error Posted:T ,   , No Details" },
            { tag: "not a record", record: "just text",
              title: "No Title", text: "No Details\n ", log: "Error Posted:No Title ,   , No Details" },
        ]
    }

    function test_errorRecords(data) {
        var error = findChild(win, "errorDialog")
        win.errorEmitted(data.record)
        compare(error.errorTitle, data.title)
        compare(error.errorText, data.text)
        tryCompare(error, "visible", true)
    }

    // Several records in a row (an import with bad files raises one per
    // file and one for the whole) all reach the one dialog, in order.
    function test_everyErrorShown() {
        var error = findChild(win, "errorDialog")
        var titles = ["Bad File 1", "Bad File 2", "Bad File 3", "Import Failed"]
        for (var i = 0; i < titles.length; ++i)
            win.errorEmitted({ title: titles[i], description: "about " + i, suggestion: "" })
        tryCompare(error, "visible", true)
        compare(error.errorTitle, "4 Errors Occurred")
        var at = -1
        for (i = 0; i < titles.length; ++i) {
            var next = error.errorText.indexOf(titles[i] + "\nabout " + i)
            verify(next > at, titles[i] + " is listed after the one before")
            at = next
        }
        // Closed, the next record is shown alone.
        error.close()
        tryCompare(error, "visible", false)
        win.errorEmitted({ title: "Later", description: "alone" })
        compare(error.errorTitle, "Later")
        compare(error.errorText, "alone\n ")
    }

    // Online Help on a desktop that cannot open the address tells the user
    // where the help is.
    function test_helpWithoutUrlHandler() {
        var error = findChild(win, "errorDialog")
        TW.urlHandlerMissing = true
        findChild(win, "onlineHelpAction").trigger()
        compare(TW.openedUrls, [])
        tryCompare(error, "visible", true)
        compare(error.errorTitle, "Could Not Open Help")
        verify(error.errorText.indexOf(win.helpUrl) >= 0, error.errorText)
        TW.urlHandlerMissing = false
    }

    function test_progressHandlers() {
        var progress = findChild(win, "progressDialog")
        var view = progress.progressView
        view.details = "old"
        win.progressDetails("first ")
        tryCompare(progress, "visible", true)
        compare(view.details, "first ")
        win.progressDetails("second")
        compare(view.details, "first second")
        win.progressStatus("status")
        compare(view.status, "status")
        win.progressValue(0.25)
        compare(view.value, 0.25)
        view.indeterminate = true
        win.progressFinished()
        compare(view.indeterminate, false)
        compare(view.value, 1)
        // Finished leaves the dialog open for the user's OK.
        compare(progress.visible, true)
        progress.close()
        tryCompare(progress, "visible", false)

        // Status and value open a hidden dialog without touching the
        // details.
        win.progressStatus("again")
        tryCompare(progress, "visible", true)
        compare(view.details, "first second")
        progress.close()
        tryCompare(progress, "visible", false)
        win.progressValue(0.5)
        tryCompare(progress, "visible", true)
        progress.close()
        tryCompare(progress, "visible", false)
    }

    function test_importedUrlReachesGrid() {
        var got = []
        var record = function (url) { got.push(url) }
        win.documentView.importedUrl.connect(record)
        win.imageWasImported("file:///a.png")
        win.documentView.importedUrl.disconnect(record)
        compare(got, ["file:///a.png"])
    }

    function test_importAcceptance() {
        var folder = TW.nativePathToUrl(TW.getUserHomePath())
        win.acceptImport([framePath], folder)
        compare(TW.getLastImportPath(), TW.getUserHomePath())
        // The stored folder is gone: the dialog starts at home.
        TW.setLastImportPath(TW.getUserHomePath())
        compare(win.importStartFolder(), TW.nativePathToUrl(TW.getUserHomePath()))
        win.settings.lastImportFilePath = "/no/such/folder/here"
        compare(win.importStartFolder(), TW.nativePathToUrl(TW.getUserHomePath()))
    }

    // Made on first use, not with the window, and then the same one.
    function test_importDialogMadeOnFirstUse() {
        var dialog = win.makeImportDialog()
        verify(dialog !== null)
        compare(dialog.objectName, "importDialog")
        compare(dialog.title, "Choose Files to Import")
        compare(dialog.selectMultiple, true)
        compare(dialog.nameFilters, TW.getImportDialogFilter())
        compare(dialog.window, win)
        compare(dialog.visible, false)
        compare(win.makeImportDialog(), dialog)
        compare(win.importDialog, dialog)
    }

    function test_openableAddresses_data() {
        return [
            { tag: "https", url: "https://example.invalid/help", ok: true },
            { tag: "file", url: "file:///usr/share/doc/readme.md", ok: true },
            { tag: "http", url: "http://example.invalid/help", ok: false },
            { tag: "https without host", url: "https:///x", ok: false },
            { tag: "javascript", url: "javascript:alert(1)", ok: false },
            { tag: "relative", url: "help.html", ok: false },
            { tag: "empty", url: "", ok: false },
        ]
    }

    function test_openableAddresses(data) {
        compare(win.isOpenableUrl(data.url), data.ok)
        if (!data.ok)
            ignoreWarning(new RegExp("^Refused to open the address"))
        compare(win.openExternalUrl(data.url), data.ok)
        compare(TW.openedUrls.length, data.ok ? 1 : 0)
    }

    function test_helpAddressIsBuilt() {
        verify(win.isOpenableUrl(win.helpUrl), win.helpUrl)
        verify(win.isOpenableUrl(win.qtLicenseUrl), win.qtLicenseUrl)
        verify(win.isOpenableUrl(win.ffmpegLicenseUrl), win.ffmpegLicenseUrl)
        // Not a preference: the settings item has no such key.
        compare(win.settings.helpUrl, undefined)
    }

    // "Check For Updates": 1 from the check quits, any other result goes on.
    function test_updateCheckResult_data() {
        return [
            { tag: "0 goes on", result: 0, quits: false },
            { tag: "1 quits", result: 1, quits: true },
            { tag: "2 goes on", result: 2, quits: false },
            { tag: "-1 goes on", result: -1, quits: false }
        ]
    }

    function test_updateCheckResult(data) {
        TW.updateResult = data.result
        compare(win.runUpdateCheck(), data.result)
        compare(TW.callCount("checkForUpdate"), 1)
        compare(TW.callCount("quit"), data.quits ? 1 : 0)
        // The menu's action runs the same check.
        TW.clearCalls()
        TW.canUpdate = true
        action("checkForUpdates").trigger()
        TW.canUpdate = false
        compare(TW.callCount("checkForUpdate"), 1)
        compare(TW.callCount("quit"), data.quits ? 1 : 0)
    }

    // Clear resets the sheet export's padding options and hides its panel.
    function test_clearResetsSheetPadding() {
        addFrames(2)
        var dialog = findChild(win, "exportAsSheetDialog")
        action("exportAsSheetAction").trigger()
        tryCompare(dialog, "opened", true)
        var contents = dialog.contentItem.children[0]
        var panel = contents.paddingPanel
        mouseClick(contents.paddingButton)
        verify(panel.visible)
        panel.extraWidthBox.value = 7
        panel.extraHeightBox.value = 3
        panel.powerOfTwoBox.checked = true
        panel.squareBox.checked = true
        verify(contents.paddingWidth > 0)
        dialog.close()
        tryCompare(dialog, "visible", false)

        action("resetNewAction").trigger()
        var question = findChild(win, "clearConfirmDialog")
        tryCompare(question, "visible", true)
        mouseClick(findChild(question, "clearConfirmButton"))
        tryCompare(question, "visible", false)
        compare(win.documentView.viewModel.count, 0)
        verify(!panel.visible, "panel hidden")
        verify(!panel.powerOfTwoBox.checked, "Power of Two unchecked")
        verify(!panel.squareBox.checked, "Square Dimensions unchecked")
        compare(panel.extraWidthBox.value, 0)
        compare(panel.extraHeightBox.value, 0)
        compare(contents.paddingWidth, 0)
        compare(contents.paddingheight, 0)
    }

    // ---- exports as the program runs them ----
    //
    // The action opens the dialog (which fills itself as it is shown), the
    // user picks a format, a bit depth, a range and (movie) the preview's
    // frame rate, Export sends the request, the real exporter writes the
    // files, and FreeImage or ffprobe read them back. The root signals reach
    // the exporter here as the program's wiring makes them do.

    SignalSpy { id: movieDoneSpy; target: ExportProbe; signalName: "movieFinished" }
    SignalSpy { id: exportErrorSpy; target: ExportProbe; signalName: "error" }

    property string exportFolder: ""
    property var exportRequests: []

    function sendFiles(request) {
        exportRequests = exportRequests.concat([request])
        ExportProbe.files(request)
    }
    function sendSheet(request) {
        exportRequests = exportRequests.concat([request])
        ExportProbe.sheet(request, exportFolder + "/sheet")
    }
    function sendMovie(request) {
        exportRequests = exportRequests.concat([request])
        ExportProbe.movie(request, exportFolder + "/clip")
    }
    function movieFinished() {
        win.progressFinished()
    }

    function test_exportChoices_data() {
        // Four red frames of 8 x 6 in one column. Frame files are numbered
        // from 0 whatever the first frame; a sheet keeps the canvas's size
        // (8 x 24) and fills its cells from the top with the frames of the
        // range ("cells" of them red).
        return [
            { tag: "frames, TGA 24 bits, 1 to 2", dialog: "frames", ext: "tga", depth: "24", start: 1, end: 2,
              format: "TARGA", bpp: 24, files: ["Frame0.tga", "Frame1.tga"] },
            { tag: "frames, PNG 24 bits, 2 to 3", dialog: "frames", ext: "png", depth: "24", start: 2, end: 3,
              format: "PNG", bpp: 24, files: ["Frame0.png", "Frame1.png"] },
            { tag: "frames, BMP, 0 to 1", dialog: "frames", ext: "bmp", depth: "24", start: 0, end: 1,
              format: "BMP", bpp: 24, files: ["Frame0.bmp", "Frame1.bmp"] },
            { tag: "sheet, TGA 24 bits, 1 to 3", dialog: "sheet", ext: "tga", depth: "24", start: 1, end: 3,
              format: "TARGA", bpp: 24, files: ["sheet.tga"], cells: 3 },
            { tag: "sheet, PNG 24 bits, 2 to 3", dialog: "sheet", ext: "png", depth: "24", start: 2, end: 3,
              format: "PNG", bpp: 24, files: ["sheet.png"], cells: 2 },
            { tag: "sheet, JPEG, 1 to 1", dialog: "sheet", ext: "jpeg", depth: "24", start: 1, end: 1,
              format: "JPEG", bpp: 24, files: ["sheet.jpeg"], cells: 1 },
            { tag: "movie, MP4, 1 to 3 at 16", dialog: "movie", ext: "mp4", start: 1, end: 3, fps: 16,
              files: ["clip.mp4"], frames: 3 },
            { tag: "movie, GIF, 2 to 3 at 20", dialog: "movie", ext: "gif", start: 2, end: 3, fps: 20,
              files: ["clip.gif"], frames: 2 },
            { tag: "movie, GIF, preview window at 25", dialog: "movie", ext: "gif", start: 1, end: 2, fps: 25,
              previewWindow: true, files: ["clip.gif"], frames: 2 }
        ]
    }

    function test_exportChoices(data) {
        addFrames(4)
        // The request carries the cell size: the frames have reported theirs.
        tryCompare(win.documentView.viewModel, "cellWidth", 8)
        tryCompare(win.documentView.viewModel, "cellHeight", 6)
        exportFolder = ExportProbe.makeFolder("window-export-" + data.tag.replace(/[^A-Za-z0-9]/g, ""))
        verify(exportFolder !== "")
        compare(ExportProbe.entries(exportFolder), [])
        exportRequests = []
        exportErrorSpy.clear()
        movieDoneSpy.clear()
        win.exportAsFile.connect(sendFiles)
        win.exportAsSheet.connect(sendSheet)
        win.exportAsMovie.connect(sendMovie)
        ExportProbe.movieFinished.connect(movieFinished)
        var sidebarControls = findChild(win, "sidebarPreview").playbackControls
        var previewWindow = findChild(win, "previewWindow")
        try {
            var names = { frames: ["exportAsFiles", "exportAsFileDialog", "exportFramesButton"],
                          sheet: ["exportAsSheetAction", "exportAsSheetDialog", "exportSheetButton"],
                          movie: ["exportAsMovieAction", "exportAsMovieDialog", "exportMovieButton"] }[data.dialog]
            if (data.dialog === "movie") {
                // The preview's rate: the sidebar's, or the shown window's.
                sidebarControls.fps = data.previewWindow ? 9 : data.fps
                if (data.previewWindow) {
                    findChild(win, "rootView").popOutPreviewWindow()
                    tryCompare(previewWindow, "visible", true)
                    previewWindow.previewView.playbackControls.fps = data.fps
                }
            }
            var dialog = findChild(win, names[1])
            // The movie action waits for ffmpeg's detection, which this
            // harness does not run: its dialog is opened as the action does.
            if (data.dialog === "movie")
                dialog.open()
            else
                action(names[0]).trigger()
            tryCompare(dialog, "opened", true)
            var contents = dialog.contentItem.children[0]
            if (data.dialog === "frames")
                contents.folderChosen(TW.nativePathToUrl(exportFolder))
            if (data.dialog === "movie")
                compare(contents.frameRate.value, data.fps, "the preview's frame rate")

            var format = contents.saveExt.indexOf(data.ext)
            verify(format >= 0, data.ext + " is offered")
            contents.formatBox.currentIndex = format
            if (data.depth !== undefined) {
                var depth = contents.bitdepthMap[data.ext].indexOf(data.depth)
                verify(depth >= 0, data.depth + " bits offered")
                contents.bitdeptBox.currentIndex = depth
                compare(contents.bitdeptBox.currentText, data.depth)
            }
            // The range with the spin boxes' own steps.
            compare(contents.startFrame, 0)
            compare(contents.endFrame, 3)
            for (var i = 0; i < data.start; ++i)
                contents.startSpinBox.increase()
            for (i = 3; i > data.end; --i)
                contents.endSpinBox.decrease()
            compare(contents.startFrame, data.start)
            compare(contents.endFrame, data.end)

            var button = findChild(win, names[2])
            verify(button.enabled, "Export enabled")
            mouseClick(button)
            tryCompare(dialog, "visible", false)
            tryCompare(testCase, "requestCount", 1, 5000)
            if (data.dialog === "movie")
                movieDoneSpy.wait(60000)
            compare(exportErrorSpy.count, 0, "no error")
            compare(ExportProbe.entries(exportFolder), data.files)

            var request = exportRequests[0]
            compare(request[startFrameKey], data.start)
            compare(request[endFrameKey], data.end)
            var path = exportFolder + "/" + data.files[0]
            if (data.dialog === "movie") {
                compare(request[fileExtMovieKey], data.ext)
                compare(request[movieFPSKey], data.fps)
                if (data.ext === "gif") {
                    var gif = ExportProbe.imageInfo(path)
                    compare(gif.format, "GIF")
                    compare(gif.pages, data.frames)
                    compare(gif.frameTime, Math.round(100 / data.fps) * 10)
                    compare([gif.width, gif.height], [8, 6])
                } else {
                    var movie = ExportProbe.movieInfo(path)
                    verify(String(movie.format).indexOf("mp4") >= 0, movie.format)
                    compare(movie.frames, data.frames)
                    fuzzyCompare(movie.fps, data.fps, 0.01)
                    compare([movie.width, movie.height], [8, 6])
                }
            } else {
                compare(request[fileExtKey], data.ext)
                compare(request[bitDepthKey], data.depth)
                for (i = 0; i < data.files.length; ++i) {
                    var info = ExportProbe.imageInfo(exportFolder + "/" + data.files[i])
                    compare(info.format, data.format, data.files[i])
                    compare(info.bpp, data.bpp, data.files[i])
                    compare([info.width, info.height], data.cells ? [8, 24] : [8, 6], data.files[i])
                }
                for (i = 0; data.cells && i < 4; ++i) {
                    var rgba = ExportProbe.pixel(path, 4, 6 * i + 3)
                    compare(rgba.length, 4)
                    compare(rgba[0] > 200 && rgba[1] < 60 && rgba[2] < 60, i < data.cells,
                            "cell " + i + " is " + JSON.stringify(rgba))
                }
            }
        } finally {
            win.exportAsFile.disconnect(sendFiles)
            win.exportAsSheet.disconnect(sendSheet)
            win.exportAsMovie.disconnect(sendMovie)
            ExportProbe.movieFinished.disconnect(movieFinished)
            sidebarControls.fps = 32
            if (previewWindow.visible)
                previewWindow.hide()
        }
    }
    property int requestCount: exportRequests.length

    // Frames of one colour each, for telling the cells of a sheet apart.
    readonly property var frameColours: [[255, 0, 0], [0, 255, 0], [0, 0, 255], [255, 255, 0],
                                         [255, 0, 255], [0, 255, 255], [255, 128, 0], [128, 0, 255]]
    Rectangle {
        id: painter
    }
    // URLs of count pictures of w x h, the i-th in frameColours[i].
    function colouredPictures(count, w, h) {
        var folder = ExportProbe.makeFolder("pictures-" + w + "x" + h)
        verify(folder !== "")
        var urls = []
        for (var i = 0; i < count; ++i) {
            painter.width = w
            painter.height = h
            var c = frameColours[i]
            painter.color = Qt.rgba(c[0] / 255, c[1] / 255, c[2] / 255, 1)
            var path = folder + "/frame" + i + ".png"
            var saved = false
            verify(painter.grabToImage(function (result) { saved = result.saveToFile(path) }, Qt.size(w, h)))
            tryVerify(function () { return saved }, 5000, path)
            urls.push(TW.nativePathToUrl(path).toString())
        }
        return urls
    }

    // A sheet of a part of the document, exported through its dialog and
    // read back: it is the document's canvas plus the padding, whatever the
    // range, and the range's frames fill its cells in order from the
    // top-left (a partly filled last row too); every other cell and the
    // padding stay transparent.
    function test_sheetOfRange_data() {
        return [
            { tag: "7 frames in 3 columns, 0 to 4", frames: 7, w: 8, h: 6, columns: 3, start: 0, end: 4,
              canvas: [24, 18], sheet: [24, 18] },
            { tag: "7 frames in 3 columns, 1 to 5, Power of Two", frames: 7, w: 8, h: 6, columns: 3,
              start: 1, end: 5, powerOfTwo: true, canvas: [24, 18], sheet: [32, 32] },
            { tag: "7 frames in 3 columns, 1 to 5, extra width and height", frames: 7, w: 8, h: 6,
              columns: 3, start: 1, end: 5, extraWidth: 3, extraHeight: 5, canvas: [24, 18], sheet: [27, 23] },
            { tag: "8 frames of 64 x 64 in 1 column, Keep Power of Two, 0 to 4", frames: 8, w: 64, h: 64,
              columns: 1, keepPowerOfTwo: true, start: 0, end: 4, canvas: [64, 512], sheet: [64, 512] }
        ]
    }

    function test_sheetOfRange(data) {
        var model = win.documentView.viewModel
        var urls = colouredPictures(data.frames, data.w, data.h)
        model.addImages(urls, -1)
        tryCompare(model, "count", data.frames)
        tryCompare(model, "cellWidth", data.w)
        tryCompare(model, "cellHeight", data.h)
        if (model.columns !== data.columns)
            verify(model.setColumns(data.columns))
        if (data.keepPowerOfTwo)
            verify(model.setPowerOfTwo(true))
        compare(model.columns, data.columns)
        tryCompare(model, "canvasSize", Qt.size(data.canvas[0], data.canvas[1]))

        exportFolder = ExportProbe.makeFolder("window-sheet-" + data.tag.replace(/[^A-Za-z0-9]/g, ""))
        verify(exportFolder !== "")
        exportRequests = []
        exportErrorSpy.clear()
        win.exportAsSheet.connect(sendSheet)
        try {
            var dialog = findChild(win, "exportAsSheetDialog")
            action("exportAsSheetAction").trigger()
            tryCompare(dialog, "opened", true)
            var contents = dialog.contentItem.children[0]
            contents.formatBox.currentIndex = contents.saveExt.indexOf("png")
            contents.bitdeptBox.currentIndex = contents.bitdepthMap["png"].indexOf("32")
            compare(contents.bitdeptBox.currentText, "32")
            for (var i = 0; i < data.start; ++i)
                contents.startSpinBox.increase()
            for (i = data.frames - 1; i > data.end; --i)
                contents.endSpinBox.decrease()
            compare(contents.startFrame, data.start)
            compare(contents.endFrame, data.end)
            var panel = contents.paddingPanel
            mouseClick(contents.paddingButton)
            verify(panel.visible)
            panel.extraWidthBox.value = data.extraWidth || 0
            panel.extraHeightBox.value = data.extraHeight || 0
            panel.powerOfTwoBox.checked = data.powerOfTwo === true

            var button = findChild(win, "exportSheetButton")
            verify(button.enabled, contents.exportProblem)
            mouseClick(button)
            tryCompare(dialog, "visible", false)
            tryCompare(testCase, "requestCount", 1, 5000)
            compare(exportErrorSpy.count, 0, "no error")
            var request = exportRequests[0]
            compare(request["canvasSize"], Qt.size(data.canvas[0], data.canvas[1]))
            compare(request[sheetPaddingKey], Qt.size(data.sheet[0] - data.canvas[0],
                                                      data.sheet[1] - data.canvas[1]))

            var path = exportFolder + "/sheet.png"
            compare(ExportProbe.entries(exportFolder), ["sheet.png"])
            var info = ExportProbe.imageInfo(path)
            compare(info.bpp, 32)
            compare([info.width, info.height], data.sheet)
            // The final size the panel showed is the one written.
            compare([panel.canvasSizeWidth, panel.canvasSizeHeight], data.sheet)
            // The middle of every cell the sheet spans, padding included,
            // and its far corner.
            var count = data.end - data.start + 1
            var spots = []
            for (var y = 0; y * data.h < data.sheet[1]; ++y) {
                for (var x = 0; x * data.w < data.sheet[0]; ++x) {
                    var k = x < data.columns ? y * data.columns + x : -1
                    spots.push({ x: Math.min(x * data.w + data.w / 2, data.sheet[0] - 1),
                                 y: Math.min(y * data.h + data.h / 2, data.sheet[1] - 1),
                                 frame: k >= 0 && k < count ? data.start + k : -1,
                                 what: "cell (" + x + "," + y + ")" })
                }
            }
            spots.push({ x: data.sheet[0] - 1, y: data.sheet[1] - 1, frame: -1, what: "far corner" })
            if (data.sheet[0] === data.canvas[0] && data.sheet[1] === data.canvas[1])
                spots.pop()
            for (i = 0; i < spots.length; ++i) {
                var spot = spots[i]
                var rgba = ExportProbe.pixel(path, spot.x, spot.y)
                compare(rgba.length, 4, spot.what)
                if (spot.frame < 0) {
                    compare(rgba[3], 0, spot.what + " is transparent: " + JSON.stringify(rgba))
                } else {
                    var want = frameColours[spot.frame].concat([255])
                    verify(Math.abs(rgba[0] - want[0]) <= 8 && Math.abs(rgba[1] - want[1]) <= 8
                           && Math.abs(rgba[2] - want[2]) <= 8 && rgba[3] === 255,
                           spot.what + " shows frame " + spot.frame + " " + JSON.stringify(want) + ": "
                           + JSON.stringify(rgba))
                }
            }
        } finally {
            win.exportAsSheet.disconnect(sendSheet)
        }
    }

    // The entries of a menu as shown: the menu is opened to read them, since
    // the entries of a closed menu are all invisible.
    function menuEntries(menu) {
        menu.open()
        tryCompare(menu, "opened", true)
        var entries = []
        for (var i = 0; i < menu.count; ++i) {
            var item = menu.itemAt(i)
            if (item.text === undefined)
                entries.push(item.visible ? "-" : "(-)")
            else
                entries.push(item.visible ? item.text : "(" + item.text + ")")
        }
        menu.close()
        tryCompare(menu, "visible", false)
        return entries
    }

    function test_linuxMenus() {
        if (Qt.platform.os !== "linux")
            skip("Controls menus are the Linux variant")
        var bar = win.menuBar
        verify(bar)
        var titles = []
        for (var i = 0; i < bar.count; ++i)
            titles.push(bar.menuAt(i).title)
        compare(titles, ["File", "Edit", "View", "Window", "Help"])
        compare(menuEntries(bar.menuAt(0)), ["Clear", "Import", "-", "Export Frames", "Export as Sheet",
                                             "Export as Movie", "-", "Preferences", "-", "Exit"])
        compare(menuEntries(bar.menuAt(1)), ["Undo ", "Redo ", "-", "Cut", "Copy", "Paste", "-",
                                             "Select All", "-", "Slice Frame", "Trim Extra Alpha"])
        compare(menuEntries(bar.menuAt(2)), ["Zoom In", "Zoom Out", "Zoom to Fit", "Hide Sidebar"])
        compare(menuEntries(bar.menuAt(3)), ["preview", "Tilewright"])
        // No update function in this build: the entry is hidden and takes
        // no room.
        compare(TW.canUpdate, false)
        compare(menuEntries(bar.menuAt(4)), ["Online Help", "(Check For Updates)", "-",
                                             "About " + Qt.application.name])
        var help = bar.menuAt(4)
        var updates = findChild(win, "checkForUpdatesMenuItem")
        help.open()
        tryCompare(help, "opened", true)
        compare(updates.height, 0)
        var about = findChild(win, "aboutMenuItem")
        var aboutY = about.y
        TW.canUpdate = true
        verify(updates.visible)
        verify(updates.height > 0)
        tryVerify(function () { return about.y > aboutY })
        help.close()
        tryCompare(help, "visible", false)
        TW.canUpdate = false
        // No menu is open after start.
        for (i = 0; i < bar.count; ++i)
            compare(bar.menuAt(i).visible, false, bar.menuAt(i).title)
    }

    // Every entry of every menu shows its whole text and key, also once
    // the Undo entry names a long step.
    function test_menuEntriesNotCut() {
        if (Qt.platform.os !== "linux")
            skip("Controls menus are the Linux variant")
        addFrames(1)
        var bar = win.menuBar
        for (var m = 0; m < bar.count; ++m) {
            var menu = bar.menuAt(m)
            menu.open()
            tryCompare(menu, "opened", true)
            for (var i = 0; i < menu.count; ++i) {
                var item = menu.itemAt(i)
                var label = findChild(item, "entryText")
                if (!label || !item.visible)
                    continue
                compare(label.truncated, false, menu.title + ": " + item.text)
                var keys = findChild(item, "shortcutText")
                if (keys.visible)
                    verify(keys.x >= label.x + label.implicitWidth,
                           menu.title + ": " + item.text + " overlaps its key")
                verify(item.x + item.width <= menu.width, menu.title + ": " + item.text)
            }
            menu.close()
            tryCompare(menu, "visible", false)
        }
    }

    function test_menuEntriesShowKeys_data() {
        return [
            { tag: "Clear", item: "clearMenuItem", keys: "Ctrl+Shift+C" },
            { tag: "Import", item: "importMenuItem", keys: "Ctrl+I" },
            { tag: "Export Frames", item: "exportFramesMenuItem", keys: "Ctrl+E" },
            { tag: "Undo", item: "undoMenuItem", keys: TW.shortcutText(StandardKey.Undo) },
            { tag: "Redo", item: "redoMenuItem", keys: "Ctrl+Shift+Z" },
            { tag: "Copy", item: "copyMenuItem", keys: TW.shortcutText(StandardKey.Copy) },
            { tag: "Zoom In", item: "zoomInMenuItem", keys: TW.shortcutText(StandardKey.ZoomIn) },
            { tag: "Zoom to Fit", item: "zoomToFitMenuItem", keys: "Ctrl+0" },
            { tag: "Preferences", item: "preferencesMenuItem", keys: "" },
        ]
    }

    function test_menuEntriesShowKeys(data) {
        if (Qt.platform.os !== "linux")
            skip("Controls menus are the Linux variant")
        var item = findChild(win, data.item)
        verify(item, data.item)
        compare(item.shortcutText, data.keys)
        var label = findChild(item, "shortcutText")
        compare(label.text, data.keys)
    }

    function test_undoEntryFollowsHistory() {
        var undo = findChild(win, "undoMenuItem")
        compare(undo.text, "Undo ")
        compare(undo.enabled, false)
        addFrames(1)
        compare(undo.text, "Undo " + win.documentView.undoMangerStack.undoText)
        verify(win.documentView.undoMangerStack.undoText !== "")
        compare(undo.enabled, true)
        compare(undo.action, win.documentView.undoAction)
    }

    // ---- an import adding frames: no other edit meanwhile ----

    // Every control of an edit the import would break, with its enabled
    // state now.
    function editStates() {
        var grid = win.documentView
        var toolBar = findChild(win, "toolBar")
        var item = function (name) { return findChild(win, name).enabled }
        return [
            ["Clear", action("resetNewAction").enabled],
            ["Clear button", toolBar.clearEnabled],
            ["Clear entry", item("clearMenuItem")],
            ["Import", action("importAction").enabled],
            ["Import button", toolBar.importEnabled],
            ["Import entry", item("importMenuItem")],
            ["Slice", grid.sliceAction.enabled],
            ["Slice button", toolBar.sliceEnabled],
            ["Slice entry", item("sliceMenuItem")],
            ["Trim", grid.trimFramesKeepCenteredAction.enabled],
            ["Trim button", toolBar.trimEnabled],
            ["Trim entry", item("trimMenuItem")],
            ["Paste", grid.pasteAction.enabled],
            ["Paste entry", item("pasteMenuItem")],
            ["Cut", grid.cutAction.enabled],
            ["Delete", grid.deleteSelectedItemsAction.enabled],
            ["Undo", grid.undoAction.enabled],
            ["Drop", grid.supportedDrop([framePath]).length === 1],
        ]
    }

    function compareEditStates(expected, phase) {
        var states = editStates()
        for (var i = 0; i < states.length; ++i)
            compare(states[i][1], expected, phase + ": " + states[i][0])
    }

    // Two frames, one selected and copied: every edit of the table is
    // allowed before the import.
    function prepareEdits() {
        addFrames(2)
        var grid = win.documentView
        grid.setSelection([grid.idAt(0)])
        verify(grid.copySelected())
        compareEditStates(true, "before")
    }

    function test_busyDocument_data() {
        return [
            { tag: "finished", cancel: "" },
            { tag: "cancelled while splitting", cancel: "splitting" },
            { tag: "cancelled while adding", cancel: "adding" },
        ]
    }

    function test_busyDocument(data) {
        prepareEdits()
        var grid = win.documentView
        var pacing = grid.privateImportObjct
        var progress = findChild(win, "progressDialog")
        TW.holdFrames = true
        win.acceptImport([framePath, framePath, framePath], undefined)
        compare(grid.importRunning, true)
        compareEditStates(false, "splitting")
        // A second import is refused, by the action and by a direct call.
        compare(grid.importUrls([framePath], -1), false)
        compare(TW.pendingFrames, 1)

        if (data.cancel === "splitting") {
            progress.cancelFunction()
            compare(TW.pendingFrames, 0)
            compare(grid.importRunning, false)
            compareEditStates(true, "after cancel")
            compare(grid.viewModel.count, 2)
            return
        }

        // The images arrive one by one as the test hands them out: the
        // import stays at its first frame until then.
        TW.holdImages = true
        verify(TW.finishFrames([framePath, framePath, framePath]))
        tryCompare(pacing, "running", true)
        compare(TW.heldImages, 3)
        verify(TW.releaseImages(1))
        tryCompare(grid.viewModel, "count", 3)
        wait(50)
        compare(grid.viewModel.count, 3)
        compare(grid.importRunning, true)
        compareEditStates(false, "adding")
        compare(grid.importUrls([framePath], -1), false)

        if (data.cancel === "adding") {
            progress.cancelFunction()
            compare(grid.importRunning, false)
            compareEditStates(true, "after cancel")
            compare(grid.undoMangerStack.undoText, "Import Images")
            compare(TW.heldImages, 0)
            waitForRendering(win.contentItem)
            compare(grid.viewModel.count, 3)
            return
        }

        verify(TW.releaseImages(2))
        tryCompare(grid, "importRunning", false, 20000)
        compare(grid.viewModel.count, 5)
        compare(grid.undoMangerStack.undoText, "Import Images")
        compareEditStates(true, "after the import")
    }

    // Picks an entry of a menu bar menu the way a user does.
    function clickMenuEntry(menuIndex, itemName) {
        var menu = win.menuBar.menuAt(menuIndex)
        menu.open()
        tryCompare(menu, "opened", true)
        var item = findChild(win, itemName)
        verify(item.enabled, itemName)
        mouseClick(item)
        tryCompare(menu, "visible", false)
    }

    // The Edit menu's Undo and Redo entries after real edits of the
    // document: an import through the pacing, a delete, and undo and redo
    // picked from the menu.
    function test_undoEntryAfterRealEdits() {
        if (Qt.platform.os !== "linux")
            skip("Controls menus are the Linux variant")
        var grid = win.documentView
        var undo = findChild(win, "undoMenuItem")
        var redo = findChild(win, "redoMenuItem")
        TW.holdFrames = true
        win.acceptImport([framePath, framePath], undefined)
        verify(TW.finishFrames([framePath, framePath]))
        tryCompare(grid, "importRunning", false, 20000)
        compare(grid.viewModel.count, 2)
        compare(undo.text, "Undo Import Images")
        compare(undo.enabled, true)
        compare(redo.text, "Redo ")
        compare(redo.enabled, false)

        grid.setSelection([grid.idAt(1)])
        grid.deleteSelectedItemsAction.trigger()
        compare(grid.viewModel.count, 1)
        compare(undo.text, "Undo Remove")

        clickMenuEntry(1, "undoMenuItem")
        compare(grid.viewModel.count, 2)
        compare(undo.text, "Undo Import Images")
        compare(redo.text, "Redo Remove")
        compare(redo.enabled, true)

        clickMenuEntry(1, "undoMenuItem")
        compare(grid.viewModel.count, 0)
        compare(undo.text, "Undo ")
        compare(undo.enabled, false)
        compare(redo.text, "Redo Import Images")

        clickMenuEntry(1, "redoMenuItem")
        compare(grid.viewModel.count, 2)
        compare(undo.text, "Undo Import Images")
        compare(redo.text, "Redo Remove")

        // Clear forgets the history: both entries go back to their bare
        // texts.
        win.clearDocument()
        compare(undo.text, "Undo ")
        compare(redo.text, "Redo ")
        compare(undo.enabled, false)
        compare(redo.enabled, false)
    }

    // The about box is as large as its content: the version line and the
    // credits lie inside it.
    function test_aboutBoxHoldsItsText() {
        var about = findChild(win, "aboutDialog")
        action("aboutAction").trigger()
        tryCompare(about, "opened", true)
        compare(about.title, "About " + Qt.application.name)
        var names = ["aboutNameLabel", "aboutCreditsLabel", "aboutIcon"]
        for (var i = 0; i < names.length; ++i) {
            var part = findChild(about.contentItem, names[i])
            verify(part.width > 0 && part.height > 0, names[i])
            var corner = part.mapToItem(about.contentItem, part.width, part.height)
            verify(corner.x <= about.contentItem.width + 0.5,
                   names[i] + " ends at x " + corner.x + " of " + about.contentItem.width)
            verify(corner.y <= about.contentItem.height + 0.5,
                   names[i] + " ends at y " + corner.y + " of " + about.contentItem.height)
        }
        about.close()
        tryCompare(about, "visible", false)
    }

    function test_windowMenuChecks() {
        var preview = action("popOutPreviewWindowAction")
        var main = action("bringAppWindowFrontAction")
        compare(main.checked, true)
        compare(preview.checked, false)
    }
}
