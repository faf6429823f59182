import QtQuick 2.15
import QtTest 1.15
import QuickFuture 1.0
import Views 1.0
import "harness"

// The harness gives tests what the program gives its window.
TestCase {
    id: testCase
    name: "HarnessSetup"
    when: windowShown

    SelectorProbe { id: selectorProbe }
    PlatformProbe { id: platformProbe }

    function init() {
        TW.reset()
    }

    function test_names() {
        compare(Qt.application.name, "tilewright")
        compare(Qt.application.organization, "Brindlecote Works")
        compare(Qt.application.version, "0.8.12")
    }

    function test_contextProperties_data() {
        return [
            { tag: "settingsKey", value: settingsKey, expected: "BaseApplication" },
            { tag: "themeSettingsKey", value: themeSettingsKey, expected: "theme" },
            { tag: "defaultStyle", value: defaultStyle, expected: "Material Dark" },
            { tag: "debug", value: debug, expected: false },
            { tag: "visualDebug", value: visualDebug, expected: false },
            { tag: "ffmpegFound", value: ffmpegFound, expected: false },
            { tag: "darkMode", value: darkMode, expected: true },
            { tag: "qwebchannelJS", value: qwebchannelJS, expected: "" },
        ]
    }

    function test_contextProperties(data) {
        compare(data.value, data.expected)
    }

    function test_objectsAndLists() {
        verify(trimmer !== null && trimmer !== undefined)
        verify(TW !== null && TW !== undefined)
        verify(/^[0-9a-f]{7}$/.test(buildVersion), buildVersion)
        verify(availableStyles.indexOf("Material Dark") >= 0, availableStyles)
        verify(availableStyles.indexOf("Fusion") < 0)
        // A real controller method answers as in the program.
        verify(TW.getImportDialogFilter().length > 0)
    }

    function test_fileSelectors() {
        compare(selectorProbe.variant, "material")
        compare(platformProbe.variant, "linux")
    }

    function test_viewsModule() {
        var fill = Qt.createQmlObject("import Views 1.0; CheckerFill {}", testCase)
        verify(fill !== null)
        fill.destroy()
        var tile = Qt.createQmlObject("import Views 1.0; Tile {}", testCase)
        verify(tile !== null)
        tile.destroy()
    }

    function test_recordedClipboard() {
        TW.setClipboardText("[{\"name\":\"Green\"}]")
        compare(TW.getClipboardText(), "[{\"name\":\"Green\"}]")
        compare(TW.clipboardText, "[{\"name\":\"Green\"}]")
        compare(TW.callCount("setClipboardText"), 1)
        compare(TW.lastCall("setClipboardText"), ["[{\"name\":\"Green\"}]"])
        compare(TW.calls.length, 2)
        compare(TW.calls[1].name, "getClipboardText")
    }

    function test_noDialogs() {
        compare(TW.getMovieFileName(), "")
        TW.savePath = "/nowhere/movie.mp4"
        compare(TW.getMovieFileName(), "/nowhere/movie.mp4")
        compare(TW.openSaveFileDilaog(), "file:///nowhere/movie.mp4")
        compare(TW.callCount("getMovieFileName"), 2)
    }

    function test_openUrlIsRecorded() {
        verify(Qt.openUrlExternally("https://example.invalid/help"))
        compare(TW.openedUrls, ["https://example.invalid/help"])
        compare(TW.callCount("openUrlExternally"), 1)
    }

    function test_heldFutures() {
        TW.holdFrames = true
        var results = []
        Future.onFinished(TW.getFramesOfAnimations(["file:///a.gif"]), function(result) {
            results.push(result)
        })
        compare(TW.pendingFrames, 1)
        var args = TW.lastCall("getFramesOfAnimations")
        compare(args.length, 1)
        compare(args[0].length, 1)
        compare(args[0][0], "file:///a.gif")
        wait(20)
        compare(results.length, 0)
        verify(TW.finishFrames(["file:///a_1.png", "file:///a_2.png"]))
        tryCompare(results, "length", 1)
        compare(results[0], ["file:///a_1.png", "file:///a_2.png"])
        compare(TW.pendingFrames, 0)
        verify(!TW.finishFrames([]))
    }

    function test_errorsStillEmitted() {
        var received = []
        var handler = function(error) { received.push(error) }
        TW.postError.connect(handler)
        TW.emitError({ title: "T", description: "D" })
        TW.postError.disconnect(handler)
        compare(received.length, 1)
        compare(received[0].title, "T")
        compare(TW.callCount("emitError"), 1)
    }
}
