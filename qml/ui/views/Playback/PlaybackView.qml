import QtQuick 2.15

// The playback preview: the document's frames played as an animation over a
// checkerboard, with the playback controls below. Two copies exist, one in
// the sidebar and one in the preview window; the one being shown takes over
// the other's state through syncFormPlayBackObj.
PlaybackViewForm {
    id: root
    height: parent ? parent.height : implicitHeight

    // The frame grid; its viewModel is the frame model.
    property var canvas: null
    // The main view.
    property var mainRectangle: null
    readonly property var frameModel: canvas ? canvas.viewModel : null
    readonly property int frameCount: frameModel ? frameModel.count : 0
    property bool popoutButtonVisable: false
    // The hint text over an inactive preview.
    property bool hintShown: true
    // The main window (dark mode, settings), handed in by the owner; a host
    // that hands nothing lends the one it names qApp.
    property var mainWindow: (typeof qApp !== "undefined" && qApp) ? qApp : null
    readonly property var settingsItem: mainWindow ? mainWindow.settings : null
    property alias frameChangeTimer: frameChangeTimer

    signal popoutClicked()

    popoutIcon.visible: popoutButtonVisable
    clickToPreviewText.visible: hintShown
    frameLabel.text: previewTile.currentFrame
    previewTile.frameModel: frameModel
    previewBackground.primaryColor: settingsItem ? settingsItem.primaryTileColor : "gainsboro"
    previewBackground.secondaryColor: settingsItem ? settingsItem.secondaryTileColor : "white"
    playbackControls.normalTextColor: mainWindow && mainWindow.isdarkMode ? "white" : "black"
    playbackControls.defaultFps: clampFps(settingsItem ? settingsItem.previewFps : 32)

    // A frame rate the timer can use: a whole number in 1 .. 100.
    function clampFps(fps) {
        var value = Math.round(Number(fps))
        if (!isFinite(value))
            return 32
        return Math.max(1, Math.min(100, value))
    }

    function timerInterval(fps) {
        return Math.floor(1000 / clampFps(fps))
    }

    function setFrame(frame) {
        if (frame < 0 || frame >= frameCount || playbackControls.isPlaying)
            return
        playbackControls.frame = frame
        if (hintShown) {
            hintShown = false
            previewTile.updateVaulesFromModelChange()
        }
    }

    function updateClickText() {
        if (frameCount > 0) {
            hintShown = false
            previewTile.updateVaulesFromModelChange()
        }
    }

    function advanceFrame() {
        var next = previewTile.currentFrame + 1
        previewTile.currentFrame = next < frameCount ? next : 0
        updateClickText()
    }

    // Takes over the state of the other copy. While that one plays, its
    // slider still holds the frame where play began: the frame on screen is
    // its currentFrame.
    function syncFormPlayBackObj(playBackObj) {
        if (!playBackObj || playBackObj === root)
            return
        var other = playBackObj.playbackControls
        var frame = other.isPlaying ? playBackObj.previewTile.currentFrame : other.frame
        setFrame(frame)
        if (frame >= 0 && frame < frameCount) {
            playbackControls.frame = frame
            previewTile.currentFrame = frame
        }
        playbackControls.fps = other.fps
        if (playbackControls.isPlaying !== other.isPlaying)
            playbackControls.play()
    }

    Timer {
        id: frameChangeTimer
        property int fps: 32
        interval: root.timerInterval(fps)
        repeat: true
        running: false
        onTriggered: root.advanceFrame()
    }

    Connections {
        target: root.playbackControls
        function onIsPlayChanged() {
            if (root.playbackControls.isPlay) {
                frameChangeTimer.stop()
                root.playbackControls.frame = root.previewTile.currentFrame
            } else {
                frameChangeTimer.start()
            }
        }
        function onFpsChanged() {
            var fps = root.clampFps(root.playbackControls.fps)
            frameChangeTimer.fps = fps
            var settings = root.settingsItem
            if (settings && settings.previewFps !== fps) {
                settings.previewFps = fps
                if (settings.flush)
                    settings.flush()
                else if (settings.sync)
                    settings.sync()
            }
        }
        function onFrameChanged() {
            if (root.frameCount > 0)
                root.hintShown = false
            root.previewTile.currentFrame = root.playbackControls.frame
        }
    }

    Connections {
        target: root.previewTile
        function onCurrentFrameChanged() {
            root.previewTile.updateVaulesFromModelChange()
        }
    }

    onFrameCountChanged: {
        if (frameCount > 0) {
            playbackControls.totalFrames = frameCount - 1
            playbackControls.controlsEnabled = true
        } else {
            if (playbackControls.isPlaying)
                playbackControls.play()
            playbackControls.totalFrames = 0
            playbackControls.controlsEnabled = false
            previewTile.updateVaulesFromModelChange()
            hintShown = true
        }
    }

    Connections {
        target: root.canvas
        ignoreUnknownSignals: true
        function onFrameClick(modelIndex) {
            root.setFrame(modelIndex)
        }
    }

    Connections {
        target: root.frameModel
        ignoreUnknownSignals: true
        function onModelChanged() {
            if (!root.hintShown)
                root.previewTile.updateVaulesFromModelChange()
            if (root.frameCount === 0)
                root.hintShown = true
        }
    }

    Connections {
        target: root.previwMouse
        function onClicked() {
            if (root.hintShown) {
                root.setFrame(0)
            } else {
                root.advanceFrame()
                if (!root.playbackControls.isPlaying)
                    root.playbackControls.frame = root.previewTile.currentFrame
            }
        }
    }

    Connections {
        target: root.popoutMouse
        function onClicked() {
            root.popoutClicked()
        }
    }

    Connections {
        target: root.previewArea
        function onWidthChanged() {
            root.previewTile.refresh()
        }
        function onHeightChanged() {
            root.previewTile.refresh()
        }
    }

    Component.onCompleted: {
        frameChangeTimer.fps = clampFps(playbackControls.fps)
        if (frameCount > 0) {
            playbackControls.totalFrames = frameCount - 1
            playbackControls.controlsEnabled = true
        }
    }
}
