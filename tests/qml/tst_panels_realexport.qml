import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/dialogs"
import TilewrightTest 1.0

// One real export per dialog: the dialog's own request goes through the
// real exporter into a folder of this test, and the files are read back.
Item {
    id: top
    width: 800
    height: 600

    property var qApp: fakeApp
    property var frameUrls: []
    readonly property var sizes: [[16, 12], [20, 10], [8, 8]]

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
            for (var i = 0; i < top.frameUrls.length; ++i) {
                var w = top.sizes[i][0], h = top.sizes[i][1]
                model.push({ "version": 1, "source": top.frameUrls[i], "frameRect": Qt.rect(0, 0, w, h),
                             "imageSize": Qt.size(w, h), "imageSheetClippingRect": Qt.rect(0, 0, w, h),
                             "imageClippingRect": Qt.rect(0, 0, 0, 0), "imageTrimRect": Qt.rect(0, 0, w, h),
                             "id": i })
            }
            return { "version": 1.0, "cellSize": Qt.size(20, 12), "rows": 1, "columns": 3,
                     "canvasSize": Qt.size(60, 12), "Model": model, "powerOfTwo": false,
                     "overideLargestFrameSize": false }
        }
    }

    Rectangle {
        id: painter
        color: "#20a040"
    }

    SignalSpy { id: fileSpy; target: fakeApp; signalName: "exportAsFile" }
    SignalSpy { id: sheetSpy; target: fakeApp; signalName: "exportAsSheet" }
    SignalSpy { id: movieSpy; target: fakeApp; signalName: "exportAsMovie" }
    SignalSpy { id: finishedSpy; target: ExportProbe; signalName: "movieFinished" }
    SignalSpy { id: errorSpy; target: ExportProbe; signalName: "error" }

    FilesOutDialog { id: filesDialog; frameCount: 3 }
    SheetsOutDialog { id: sheetDialog; frameCount: 3; x: 360 }
    MovieExport { id: movieDialog; frameCount: 3; y: 400 }

    TestCase {
        name: "RealExport"
        when: windowShown

        property string folder: ""

        function makeFrames(folderPath) {
            var urls = []
            for (var i = 0; i < top.sizes.length; ++i) {
                var w = top.sizes[i][0], h = top.sizes[i][1]
                painter.width = w
                painter.height = h
                var path = folderPath + "/source" + i + ".png"
                var done = false
                verify(painter.grabToImage(function (result) { done = result.saveToFile(path) }, Qt.size(w, h)))
                tryVerify(function () { return done }, 5000)
                urls.push(TW.nativePathToUrl(path).toString())
            }
            top.frameUrls = urls
        }

        function initTestCase() {
            folder = ExportProbe.makeFolder("frames-in")
            verify(folder !== "")
            makeFrames(folder)
        }

        function init() {
            errorSpy.clear()
        }

        function test_files() {
            var out = ExportProbe.makeFolder("files-out")
            filesDialog.prepare()
            filesDialog.folderChosen(TW.nativePathToUrl(out))
            filesDialog.framePrefix = "shot"
            errorSpy.clear()
            verify(filesDialog.exportFrames())
            compare(fileSpy.count, 1)
            ExportProbe.files(fileSpy.signalArguments[0][0])
            compare(errorSpy.count, 0)
            compare(ExportProbe.entries(out), ["shot0.png", "shot1.png", "shot2.png"])
            for (var i = 0; i < 3; ++i) {
                var size = TW.imageSize(TW.nativePathToUrl(out + "/shot" + i + ".png"))
                compare(size.width, 20)
                compare(size.height, 12)
            }
        }

        function test_sheet() {
            var out = ExportProbe.makeFolder("sheet-out")
            sheetDialog.prepare(Qt.size(60, 12))
            sheetDialog.paddingPanel.powerOfTwoBox.checked = true
            sheetDialog.paddingPanel.extraHeightBox.value = 2
            verify(sheetDialog.exportSheet())
            compare(sheetSpy.count, 1)
            ExportProbe.sheet(sheetSpy.signalArguments[0][0], out + "/sheet")
            compare(errorSpy.count, 0)
            compare(ExportProbe.entries(out), ["sheet.png"])
            var size = TW.imageSize(TW.nativePathToUrl(out + "/sheet.png"))
            compare(size.width, 64)
            compare(size.height, 16)
        }

        function test_movie() {
            var out = ExportProbe.makeFolder("movie-out")
            movieDialog.prepare(10)
            var gif = movieDialog.saveExt.indexOf("gif")
            verify(gif >= 0, "GIF is offered")
            movieDialog.formatBox.currentIndex = gif
            verify(movieDialog.exportMovie())
            tryCompare(movieSpy, "count", 1)
            finishedSpy.clear()
            ExportProbe.movie(movieSpy.signalArguments[0][0], out + "/clip")
            finishedSpy.wait(60000)
            compare(errorSpy.count, 0)
            verify(ExportProbe.fileSize(out + "/clip.gif") > 0)
            var size = TW.imageSize(TW.nativePathToUrl(out + "/clip.gif"))
            compare(size.width, 20)
            compare(size.height, 12)
        }
    }
}
