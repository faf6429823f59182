import QtQuick 2.15
import QtTest 1.15
import Qt.labs.settings 1.1
import "qrc:/"
import "qrc:/ui/custom"
import "qrc:/ui/views/Playback"

// The playback preview: two copies over one real frame model, as the
// sidebar and the preview window have them. `grid` stands in for the
// frame grid's signals.
Item {
    id: top
    width: 800
    height: 600

    property var qApp: fakeApp

    QtObject {
        id: fakeApp
        property bool isdarkMode: false
        property alias settings: appSettings
        signal errorEmitted(var error)
    }

    TWSettings {
        id: appSettings
    }

    UndoManager {
        id: undo
    }

    Item {
        id: grid
        property alias viewModel: frameModel
        signal frameClick(int modelIndex)
        ImageTileModel {
            id: frameModel
            undoStack: undo
        }
    }

    Item {
        width: 256
        height: 308
        PlaybackView {
            id: sidebarCopy
            width: 256
            canvas: grid
            popoutButtonVisable: true
        }
    }
    Item {
        x: 300
        width: 400
        height: 400
        PlaybackView {
            id: windowCopy
            width: 400
            canvas: grid
        }
    }

    TestCase {
        name: "Preview"
        when: windowShown

        function addFrames(n) {
            var urls = [], rects = []
            for (var i = 0; i < n; ++i) {
                urls.push("file:///frames/p" + i + ".png")
                rects.push(Qt.rect(0, 0, 40, 30))
            }
            frameModel.addImagesWithRect(urls, -1, rects)
        }

        function stop(copy) {
            if (copy.playbackControls.isPlaying)
                copy.playbackControls.play()
        }

        function init() {
            stop(sidebarCopy)
            stop(windowCopy)
            frameModel.resetToDefaults()
            undo.clear()
            sidebarCopy.previewTile.setDefaultRect()
            windowCopy.previewTile.setDefaultRect()
            sidebarCopy.hintShown = true
            windowCopy.hintShown = true
        }

        function test_interval_data() {
            return [
                { tag: "32", fps: 32, interval: 31 },
                { tag: "1", fps: 1, interval: 1000 },
                { tag: "100", fps: 100, interval: 10 },
                { tag: "0 clamped", fps: 0, interval: 1000 },
                { tag: "101 clamped", fps: 101, interval: 10 },
                { tag: "NaN", fps: NaN, interval: 31 }
            ]
        }
        function test_interval(data) {
            compare(sidebarCopy.timerInterval(data.fps), data.interval)
            sidebarCopy.playbackControls.fps = data.fps
            verify(sidebarCopy.frameChangeTimer.interval >= 10 && sidebarCopy.frameChangeTimer.interval <= 1000)
            if (data.fps >= 1 && data.fps <= 100)
                compare(sidebarCopy.frameChangeTimer.interval, data.interval)
            sidebarCopy.playbackControls.fps = 32
        }

        function test_storedRateClamped() {
            appSettings.previewFps = 0
            compare(sidebarCopy.playbackControls.defaultFps, 1)
            appSettings.previewFps = 500
            compare(sidebarCopy.playbackControls.defaultFps, 100)
            appSettings.previewFps = 32
        }

        function test_clicksWrap() {
            addFrames(3)
            verify(sidebarCopy.hintShown)
            var shown = []
            for (var i = 0; i < 4; ++i) {
                mouseClick(sidebarCopy.previwMouse)
                shown.push(sidebarCopy.previewTile.currentFrame)
            }
            compare(shown, [0, 1, 2, 0])
            verify(!sidebarCopy.hintShown)
            compare(sidebarCopy.previewTile.imageSource, "file:///frames/p0.png")
        }

        function test_gridClicks() {
            addFrames(3)
            grid.frameClick(2)
            compare(sidebarCopy.previewTile.currentFrame, 2)
            compare(sidebarCopy.playbackControls.frame, 2)
            sidebarCopy.playbackControls.play()
            verify(sidebarCopy.frameChangeTimer.running)
            var before = sidebarCopy.playbackControls.frame
            grid.frameClick(1)
            compare(sidebarCopy.playbackControls.frame, before, "ignored while playing")
            stop(sidebarCopy)
            verify(!sidebarCopy.frameChangeTimer.running)
            compare(sidebarCopy.playbackControls.frame, sidebarCopy.previewTile.currentFrame,
                    "the slider is on the frame last shown")
        }

        // Stopping puts the slider on the frame last shown, not on the one
        // at which play began; frames are stepped here as the timer steps
        // them, at the lowest rate so that the timer adds none meanwhile.
        function test_stopLeavesSliderOnShownFrame_data() {
            return [
                { tag: "sidebar, two steps", copy: "sidebar", start: 1, steps: 2, shown: 3 },
                { tag: "sidebar, wrapping", copy: "sidebar", start: 3, steps: 2, shown: 1 },
                { tag: "window, one step", copy: "window", start: 0, steps: 1, shown: 1 },
                { tag: "window, three steps", copy: "window", start: 2, steps: 3, shown: 1 }
            ]
        }
        function test_stopLeavesSliderOnShownFrame(data) {
            addFrames(4)
            var copy = data.copy === "sidebar" ? sidebarCopy : windowCopy
            var controls = copy.playbackControls
            controls.fps = 1
            copy.setFrame(data.start)
            compare(controls.frame, data.start)
            controls.play()
            verify(controls.isPlaying)
            for (var i = 0; i < data.steps; ++i)
                copy.advanceFrame()
            compare(controls.frame, data.start, "the slider keeps the frame at which play began")
            var shown = copy.previewTile.currentFrame
            compare(shown, data.shown)
            controls.play()
            verify(!controls.isPlaying)
            compare(controls.frame, shown)
            compare(controls.slider.value, shown)
            compare(copy.previewTile.currentFrame, shown)
            controls.fps = 32
        }

        function test_frameRatePersists() {
            sidebarCopy.playbackControls.fps = 12
            compare(appSettings.previewFps, 12)
            compare(sidebarCopy.frameChangeTimer.interval, 83)
            var reader = Qt.createQmlObject('import Qt.labs.settings 1.1; Settings { category: "BaseApplication"; property int previewFps: 0 }', top)
            compare(reader.previewFps, 12, "written to the store at once")
            reader.destroy()
            sidebarCopy.playbackControls.fps = 32
        }

        // The copy taking over continues from the frame on screen, also
        // while the other copy plays.
        function test_handover_data() {
            return [ { tag: "playing", playing: true }, { tag: "stopped", playing: false } ]
        }
        function test_handover(data) {
            addFrames(6)
            grid.frameClick(1)
            sidebarCopy.playbackControls.fps = 50
            if (data.playing) {
                sidebarCopy.playbackControls.play()
                tryVerify(function () { return sidebarCopy.previewTile.currentFrame >= 3 }, 3000)
            }
            var onScreen = sidebarCopy.previewTile.currentFrame
            windowCopy.syncFormPlayBackObj(sidebarCopy)
            compare(windowCopy.previewTile.currentFrame, onScreen)
            compare(windowCopy.playbackControls.fps, 50)
            compare(windowCopy.playbackControls.isPlaying, data.playing)
            compare(windowCopy.previewTile.imageSource, frameModel.get(onScreen).imageFrame)
            // And back again, as when the window closes.
            stop(sidebarCopy)
            var back = windowCopy.previewTile.currentFrame
            sidebarCopy.syncFormPlayBackObj(windowCopy)
            compare(sidebarCopy.previewTile.currentFrame, back)
            compare(sidebarCopy.playbackControls.isPlaying, data.playing)
            stop(windowCopy)
            stop(sidebarCopy)
            sidebarCopy.playbackControls.fps = 32
        }

        function test_removingLastFrame() {
            addFrames(1)
            mouseClick(sidebarCopy.previwMouse)
            verify(!sidebarCopy.hintShown)
            verify(sidebarCopy.playbackControls.controlsEnabled)
            sidebarCopy.playbackControls.play()
            frameModel.deleteImages([0])
            verify(sidebarCopy.hintShown, "the hint is back")
            verify(!sidebarCopy.playbackControls.controlsEnabled)
            verify(!sidebarCopy.playbackControls.isPlaying)
            verify(!sidebarCopy.playbackControls.slider.enabled)
            verify(!sidebarCopy.playbackControls.playMouseArea.enabled)
        }

        // No NaN reaches the scene graph when the cell size is 0.
        function test_zeroCellScale() {
            sidebarCopy.previewTile.setDefaultRect()
            sidebarCopy.previewTile.refresh()
            compare(sidebarCopy.previewTile.heightScaleFactor, 0)
            compare(sidebarCopy.previewTile.widthScaleFactor, 0)
            compare(sidebarCopy.previewTile.tile.scale, 0)
            addFrames(1)
            mouseClick(sidebarCopy.previwMouse)
            verify(sidebarCopy.previewTile.heightScaleFactor > 0)
            fuzzyCompare(sidebarCopy.previewTile.heightScaleFactor,
                         Math.min(sidebarCopy.previewArea.width / 40, sidebarCopy.previewArea.height / 30), 1e-9)
        }
    }
}
