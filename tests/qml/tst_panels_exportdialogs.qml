import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Qt.labs.platform 1.1 as Platform
import "qrc:/ui/dialogs"
import "qrc:/ui/dialogs/exportchecks.js" as Checks

// The export dialogs' contents: folder gate, requests, formats, padding,
// ranges and refusals. Requests are caught on a stand-in root window.
Item {
    id: top
    width: 800
    height: 700

    // Components reach the main window as qApp.
    property var qApp: fakeApp
    property int frames: 3

    QtObject {
        id: fakeApp
        property bool isdarkMode: false
        property var settings: null
        signal exportAsFile(var dataToSave)
        signal exportAsSheet(var sheetDataToSave)
        signal exportAsMovie(var movieDataToSave)
        signal errorEmitted(var error)
        signal progressStatus(var status)
        signal progressFinished()
        function createJSONExportData() {
            var model = []
            for (var i = 0; i < top.frames; ++i)
                model.push({ "version": 1, "source": "file:///nowhere/f" + i + ".png",
                             "frameRect": Qt.rect(0, 0, 10, 10), "imageSize": Qt.size(10, 10),
                             "imageSheetClippingRect": Qt.rect(0, 0, 10, 10),
                             "imageClippingRect": Qt.rect(0, 0, 0, 0),
                             "imageTrimRect": Qt.rect(0, 0, 10, 10), "id": i })
            return { "version": 1.0, "cellSize": Qt.size(10, 10), "rows": 1, "columns": top.frames,
                     "canvasSize": Qt.size(10 * top.frames, 10), "Model": model,
                     "powerOfTwo": false, "overideLargestFrameSize": false }
        }
    }

    // The main window's progress dialog, as the movie export drives it.
    QtObject {
        id: progressDialog
        property bool visible: false
        property string title: ""
        property int requestsWhenOpened: -1
        property bool answer: false
        property QtObject progressView: QtObject {
            property bool indeterminate: false
            property string status: ""
        }
        function startTask(taskTitle, cancel) {
            title = taskTitle
        }
        function open() {
            visible = true
            requestsWhenOpened = movieSpy.count
        }
        function close() {
            visible = false
        }
    }

    // A main view in the surroundings, which the movie dialog must not
    // reach; it starts at the rate of the view handed to it.
    QtObject {
        id: rootView
        property real previewFPS: 7
    }
    QtObject {
        id: handedView
        property real previewFPS: 21
    }

    // An exporter that starts the movie: its first report is the status.
    Connections {
        target: fakeApp
        function onExportAsMovie(request) {
            if (progressDialog.answer)
                fakeApp.progressStatus("Exporting Movie: /somewhere/clip.gif")
        }
    }

    SignalSpy { id: fileSpy; target: fakeApp; signalName: "exportAsFile" }
    SignalSpy { id: sheetSpy; target: fakeApp; signalName: "exportAsSheet" }
    SignalSpy { id: movieSpy; target: fakeApp; signalName: "exportAsMovie" }
    SignalSpy { id: errorSpy; target: fakeApp; signalName: "errorEmitted" }

    FilesOutDialog { id: filesDialog; frameCount: top.frames }
    SheetsOutDialog { id: sheetDialog; frameCount: top.frames; y: 0; x: 360 }
    MovieExport { id: movieDialog; frameCount: top.frames; y: 400; progressDialog: progressDialog }

    readonly property string tempFolder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation)
    readonly property string errorText: "Can not export to this folder. Verify Permissions"

    TestCase {
        name: "ExportDialogs"
        when: windowShown

        function init() {
            fileSpy.clear()
            sheetSpy.clear()
            movieSpy.clear()
            errorSpy.clear()
            top.frames = 3
            filesDialog.folderUrl = ""
            filesDialog.folderRefused = false
            filesDialog.framePrefix = "Frame"
            sheetDialog.reset()
            movieDialog.exportRunning = false
        }

        function requestOf(spy) {
            compare(spy.count, 1, "one request")
            return spy.signalArguments[0][0]
        }

        // Folder gate: what each way of choosing leaves, and that no request
        // ever names anything but a chosen, writable folder.
        function test_folderGate_data() {
            return [
                { tag: "never chosen", steps: [], error: false, exportable: false, folder: "" },
                { tag: "rejected first", steps: ["reject"], error: true, exportable: false, folder: "" },
                { tag: "writable", steps: ["temp"], error: false, exportable: true, folder: "temp" },
                { tag: "missing path", steps: ["missing"], error: true, exportable: false, folder: "" },
                { tag: "writable then rejected keeps it", steps: ["temp", "reject"], error: false,
                  exportable: true, folder: "temp" },
                { tag: "missing after writable", steps: ["temp", "missing"], error: true, exportable: false,
                  folder: "temp" },
                { tag: "error then reopen", steps: ["reject", "reopen"], error: false, exportable: false,
                  folder: "" },
                { tag: "refused then reopen with a folder", steps: ["temp", "missing", "reopen"], error: false,
                  exportable: true, folder: "temp" }
            ]
        }

        function test_folderGate(data) {
            var tempUrl = Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation).toString()
            filesDialog.prepare()
            for (var i = 0; i < data.steps.length; ++i) {
                var step = data.steps[i]
                if (step === "reject")
                    filesDialog.rejected()
                else if (step === "temp")
                    filesDialog.folderChosen(tempUrl)
                else if (step === "missing")
                    filesDialog.folderChosen(tempUrl + "/no-such-folder-here")
                else if (step === "reopen")
                    filesDialog.prepare()
            }
            compare(filesDialog.folderError, data.error, "error state")
            compare(filesDialog.state === "file path error state", data.error, "state name")
            compare(filesDialog.folderPath.text === top.errorText, data.error, "label shows the error")
            compare(filesDialog.canExport, data.exportable, "Export enabled")
            compare(filesDialog.folderUrl, data.folder === "temp" ? tempUrl : "")
            compare(filesDialog.exportFrames(), data.exportable)
            compare(fileSpy.count, data.exportable ? 1 : 0)
            if (data.exportable) {
                var request = requestOf(fileSpy)
                compare(request[saveFolderPathKey], tempUrl)
                verify(String(request[saveFolderPathKey]).indexOf("Verify") < 0)
            }
        }

        function test_filesRequest() {
            filesDialog.prepare()
            filesDialog.folderChosen(Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation))
            filesDialog.framePrefix = "shot"
            verify(filesDialog.exportFrames())
            var request = requestOf(fileSpy)
            compare(request["version"], 1.0)
            compare(request[startFrameKey], 0)
            compare(request[endFrameKey], 2)
            compare(request[frameNameKey], "shot")
            compare(typeof request[fileExtKey], "string")
            compare(request[fileExtKey], filesDialog.saveExt[0])
            compare(typeof request[bitDepthKey], "string")
            compare(request[bitDepthKey], filesDialog.bitdepthMap[request[fileExtKey]][0])
            verify(!request.hasOwnProperty("exportFileName"))
            compare(request["Model"].length, 3)
        }

        function test_sheetRequest() {
            sheetDialog.prepare(Qt.size(30, 10))
            verify(sheetDialog.exportSheet())
            var request = requestOf(sheetSpy)
            compare(request["version"], 1.0)
            compare(request[startFrameKey], 0)
            compare(request[endFrameKey], 2)
            compare(request[fileExtKey], sheetDialog.saveExt[0])
            compare(typeof request[bitDepthKey], "string")
            compare(request[sheetPaddingKey].width, 0)
            compare(request[sheetPaddingKey].height, 0)
            verify(!request.hasOwnProperty("exportFileName"))
            verify(!request.hasOwnProperty(saveFolderPathKey))
        }

        function test_movieRequest() {
            movieDialog.prepare(24)
            compare(movieDialog.frameRate.value, 24)
            verify(movieDialog.saveExt.length > 0, "ffmpeg's formats are listed")
            movieDialog.formatBox.currentIndex = movieDialog.saveExt.length - 1
            verify(movieDialog.exportMovie())
            tryCompare(movieSpy, "count", 1)
            var request = requestOf(movieSpy)
            compare(request[fileExtKey], "png")
            compare(request[bitDepthKey], 32)
            compare(request[frameNameKey], "movieFrame")
            compare(request[fileExtMovieKey], movieDialog.saveExt[movieDialog.saveExt.length - 1])
            compare(request[movieFPSKey], 24)
            compare(request[startFrameKey], 0)
            compare(request[endFrameKey], 2)
            verify(!request.hasOwnProperty("exportFileName"))
            // Nothing answered the request: the export is not running.
            verify(!movieDialog.exportRunning)
        }

        function test_movieFrameRateClamped_data() {
            return [ { tag: "0", fps: 0, shown: 1 }, { tag: "101", fps: 101, shown: 100 },
                     { tag: "32", fps: 32, shown: 32 }, { tag: "NaN", fps: NaN, shown: 1 } ]
        }
        function test_movieFrameRateClamped(data) {
            movieDialog.setFrameRate(data.fps)
            compare(movieDialog.frameRate.value, data.shown)
        }

        function test_formatChangeSelectsFirstBitDepth() {
            filesDialog.prepare()
            sheetDialog.prepare(Qt.size(30, 10))
            var dialogs = [filesDialog, sheetDialog]
            for (var d = 0; d < dialogs.length; ++d) {
                var dialog = dialogs[d]
                verify(dialog.saveExt.length > 1, "several formats")
                for (var i = dialog.saveExt.length - 1; i >= 0; --i) {
                    dialog.formatBox.currentIndex = i
                    var depths = dialog.bitdepthMap[dialog.saveExt[i]]
                    compare(dialog.bitdeptBox.currentIndex, 0)
                    compare(dialog.bitdeptBox.currentText, depths[0])
                    if (depths.length > 1)
                        dialog.bitdeptBox.currentIndex = depths.length - 1
                }
                // Reopening selects the first format and its first depth again.
                dialog.formatBox.currentIndex = 0
                dialog.bitdeptBox.currentIndex = dialog.bitdeptBox.count - 1
                dialog === filesDialog ? dialog.prepare() : dialog.prepare(Qt.size(30, 10))
                compare(dialog.formatBox.currentIndex, 0)
                compare(dialog.bitdeptBox.currentIndex, 0)
            }
        }

        function test_alphaToggleRefillsMovieList() {
            movieDialog.filerByTrasprancySupport.checked = false
            movieDialog.prepare(32)
            var all = movieDialog.saveExt.slice()
            movieDialog.filerByTrasprancySupport.checked = true
            var alpha = movieDialog.saveExt.slice()
            verify(alpha.length > 0)
            verify(alpha.length < all.length, "fewer formats keep alpha")
            compare(movieDialog.formatBox.count, alpha.length)
            compare(JSON.stringify(alpha), JSON.stringify(TW.getSaveMovieFileNamesFilters(32)[saveFileDialogFormatsExt]))
            movieDialog.filerByTrasprancySupport.checked = false
            compare(movieDialog.saveExt.length, all.length)
        }

        // Padding: final sheet size for canvas, extras and the two boxes.
        function test_padding_data() {
            return [
                { tag: "100x50 plain", w: 100, h: 50, ew: 0, eh: 0, p2: false, sq: false, fw: 100, fh: 50 },
                { tag: "100x50 power of two", w: 100, h: 50, ew: 0, eh: 0, p2: true, sq: false, fw: 128, fh: 64 },
                { tag: "100x50 square", w: 100, h: 50, ew: 0, eh: 0, p2: false, sq: true, fw: 100, fh: 100 },
                { tag: "100x50 both", w: 100, h: 50, ew: 0, eh: 0, p2: true, sq: true, fw: 128, fh: 128 },
                { tag: "100x50 extras", w: 100, h: 50, ew: 10, eh: 3, p2: false, sq: false, fw: 110, fh: 53 },
                { tag: "100x50 extras power of two", w: 100, h: 50, ew: 30, eh: 20, p2: true, sq: false, fw: 256, fh: 128 },
                { tag: "64x64 power of two", w: 64, h: 64, ew: 0, eh: 0, p2: true, sq: true, fw: 64, fh: 64 },
                { tag: "0x0 both", w: 0, h: 0, ew: 0, eh: 0, p2: true, sq: true, fw: 0, fh: 0 }
            ]
        }
        function test_padding(data) {
            var panel = sheetDialog.paddingPanel
            sheetDialog.canvasSize = Qt.size(data.w, data.h)
            panel.extraWidthBox.value = data.ew
            panel.extraHeightBox.value = data.eh
            panel.powerOfTwoBox.checked = data.p2
            panel.squareBox.checked = data.sq
            compare(panel.canvasSizeWidth, data.fw)
            compare(panel.canvasSizeHeight, data.fh)
            compare(panel.getFinalSize().width, data.fw)
            compare(panel.finalWidthLabel.text, String(data.fw))
            compare(sheetDialog.paddingWidth, data.fw - data.w)
            compare(sheetDialog.paddingheight, data.fh - data.h)
        }

        function test_paddingRecomputedOnUncheckAndCanvas() {
            var panel = sheetDialog.paddingPanel
            sheetDialog.canvasSize = Qt.size(100, 50)
            panel.powerOfTwoBox.checked = true
            panel.squareBox.checked = true
            compare(panel.canvasSizeHeight, 128)
            panel.powerOfTwoBox.checked = false
            compare(panel.canvasSizeWidth, 100)
            compare(panel.canvasSizeHeight, 100)
            sheetDialog.prepare(Qt.size(300, 20))
            compare(panel.canvasSizeWidth, 300)
            compare(panel.canvasSizeHeight, 300)
            sheetDialog.reset()
            verify(!panel.visible)
            verify(!panel.powerOfTwoBox.checked && !panel.squareBox.checked)
            compare(panel.paddingWidth, 0)
            compare(panel.canvasSizeHeight, 20)
        }

        function test_tooLargeSheetDisablesExport() {
            var panel = sheetDialog.paddingPanel
            sheetDialog.prepare(Qt.size(60000, 10))
            verify(sheetDialog.canExport)
            panel.extraWidthBox.value = 5536
            compare(panel.canvasSizeWidth, 65536)
            verify(!sheetDialog.canExport)
            compare(String(panel.finalWidthLabel.color), "#ff0000")
            verify(!sheetDialog.exportSheet())
            compare(sheetSpy.count, 0)
            panel.extraWidthBox.value = 5535
            verify(sheetDialog.canExport)
            verify(String(panel.finalWidthLabel.color) !== "#ff0000")
            panel.extraWidthBox.value = 0
            sheetDialog.canvasSize = Qt.size(40000, 10)
            panel.powerOfTwoBox.checked = true
            compare(panel.canvasSizeWidth, 65536)
            verify(!sheetDialog.canExport)
        }

        function test_rangesOnReopen() {
            var dialogs = [filesDialog, sheetDialog, movieDialog]
            for (var d = 0; d < dialogs.length; ++d) {
                var dialog = dialogs[d]
                top.frames = 5
                dialog.prepare(dialog === sheetDialog ? Qt.size(50, 10) : undefined)
                compare(dialog.startFrame, 0)
                compare(dialog.endFrame, 4)
                dialog.startSpinBox.value = 2
                dialog.endSpinBox.value = 3
                top.frames = 8
                dialog.prepare(dialog === sheetDialog ? Qt.size(80, 10) : undefined)
                compare(dialog.startFrame, 0, "Start back at 0")
                compare(dialog.endFrame, 7, "End at the last frame")
            }
        }

        // End follows Start: no request can carry Start after End.
        function test_startAfterEndSendsNothing() {
            var dialogs = [filesDialog, sheetDialog, movieDialog]
            filesDialog.prepare()
            filesDialog.folderChosen(Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation))
            for (var d = 0; d < dialogs.length; ++d) {
                var dialog = dialogs[d]
                if (dialog !== filesDialog)
                    dialog.prepare(dialog === sheetDialog ? Qt.size(30, 10) : 10)
                dialog.endSpinBox.value = 0
                dialog.startSpinBox.value = 2
                compare(dialog.endSpinBox.value, 2, "End moved up with Start")
                dialog.endSpinBox.value = 1
                compare(dialog.endSpinBox.value, 2, "End cannot go below Start")
            }
            compare(Checks.rangeProblem(2, 1) !== "", true)
            compare(Checks.rangeProblem(1, 1), "")
        }

        function test_prefixRefused_data() {
            return [
                { tag: "slash", prefix: "a/b", ok: false },
                { tag: "backslash", prefix: "a\\b", ok: false },
                { tag: "parent", prefix: "..", ok: false },
                { tag: "parent inside", prefix: "a..b", ok: false },
                { tag: "newline", prefix: "a\nb", ok: false },
                { tag: "nul", prefix: "a\u0000b", ok: false },
                { tag: "tab", prefix: "\t", ok: false },
                { tag: "plain", prefix: "Frame", ok: true },
                { tag: "dot and space", prefix: "my frame.", ok: true },
                { tag: "non-ASCII", prefix: "Bild_ä", ok: true }
            ]
        }
        function test_prefixRefused(data) {
            filesDialog.prepare()
            filesDialog.folderChosen(Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation))
            filesDialog.framePrefix = data.prefix
            compare(filesDialog.canExport, data.ok)
            compare(filesDialog.prefixError, !data.ok)
            compare(filesDialog.exportFrames(), data.ok)
            compare(fileSpy.count, data.ok ? 1 : 0)
        }

        // A format map without extensions: Export is disabled, and an
        // Export anyway raises the record and sends nothing.
        function test_missingExtensionList() {
            filesDialog.prepare()
            filesDialog.folderChosen(Platform.StandardPaths.writableLocation(Platform.StandardPaths.TempLocation))
            sheetDialog.prepare(Qt.size(30, 10))
            movieDialog.prepare(10)
            var dialogs = [filesDialog, sheetDialog, movieDialog]
            var exports = [filesDialog.exportFrames, sheetDialog.exportSheet, movieDialog.exportMovie]
            for (var d = 0; d < dialogs.length; ++d) {
                errorSpy.clear()
                var dialog = dialogs[d]
                var shownText = dialog.formatBox.currentText
                dialog.saveExt = []
                verify(!dialog.canExport)
                verify(!exports[d]())
                compare(errorSpy.count, 1)
                var record = errorSpy.signalArguments[0][0]
                compare(record.title, "Could not find save format")
                compare(record.description, "Could not locate ext for format " + shownText)
                compare(record.suggestion, "Please Contact Support")
                dialog.saveExt = [""]
                verify(!dialog.canExport, "an empty extension is no extension")
            }
            wait(300)
            compare(fileSpy.count + sheetSpy.count + movieSpy.count, 0)
        }

        // The progress dialog is up before the request (and with it a GIF's
        // palette pass) starts; an export nothing answers closes it again.
        function test_movieProgressFirst_data() {
            return [ { tag: "save dialog cancelled", answer: false }, { tag: "export started", answer: true },
                     { tag: "dialog made by the export", answer: true, made: true } ]
        }
        function test_movieProgressFirst(data) {
            movieDialog.prepare(10)
            // A window whose progress dialog is not made yet hands a maker.
            var makes = 0
            if (data.made) {
                movieDialog.progressDialog = null
                movieDialog.makeProgressDialog = function () { makes += 1; return progressDialog }
            }
            progressDialog.answer = data.answer
            progressDialog.visible = false
            progressDialog.requestsWhenOpened = -1
            verify(movieDialog.exportMovie())
            compare(progressDialog.requestsWhenOpened, 0, "shown before the request")
            compare(progressDialog.title, "Exporting Movie: ")
            verify(progressDialog.progressView.indeterminate)
            verify(movieDialog.exportRunning)
            verify(!movieDialog.canExport, "no second export meanwhile")
            tryCompare(movieSpy, "count", 1)
            compare(movieDialog.exportRunning, data.answer)
            compare(progressDialog.visible, data.answer)
            if (data.answer) {
                fakeApp.progressFinished()
                verify(!movieDialog.exportRunning)
            }
            verify(movieDialog.canExport)
            progressDialog.answer = false
            if (data.made) {
                verify(makes > 0)
                movieDialog.makeProgressDialog = null
                movieDialog.progressDialog = progressDialog
            }
        }

        function test_movieRateFromHandedView_data() {
            return [ { tag: "no view handed", view: null, expected: 12 },
                     { tag: "view handed", view: handedView, expected: 21 } ]
        }
        function test_movieRateFromHandedView(data) {
            movieDialog.frameRate.value = 12
            movieDialog.mainView = data.view
            try {
                movieDialog.dialogAboutToShow()
                compare(movieDialog.frameRate.value, data.expected)
            } finally {
                movieDialog.mainView = null
            }
        }

        function test_movieExportRunningDisablesExport() {
            movieDialog.prepare(10)
            movieDialog.exportRunning = true
            verify(!movieDialog.canExport)
            verify(!movieDialog.exportMovie())
            fakeApp.progressFinished()
            verify(!movieDialog.exportRunning)
            verify(movieDialog.canExport)
        }
    }
}
