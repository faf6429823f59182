import QtQuick 2.15

// The playback controls: the slider picks the frame while stopped, the spin
// box sets the frame rate, the button plays and pauses.
PlaybackForm {
    id: rootPlayBack

    enum ButtonState {
        PlayReleased,
        PlayPressed,
        PausedReleased,
        PausedPressed
    }

    // True while stopped: the button offers Play.
    property bool isPlay: true
    readonly property bool isPlaying: !isPlay
    property int frame: 0
    property int fps: fpsSpinBox.value
    property int totalFrames: 0
    // The document has frames (the controls' own state, not the item's).
    property bool controlsEnabled: false
    property int buttonState: Playback.PlayReleased
    property int defaultFps: 32

    // The colour of the labels (white in dark mode) is handed in by the
    // preview that holds the controls, as normalTextColor.

    function play() {
        isPlay = !isPlay
        if (buttonState === Playback.PlayReleased)
            buttonState = Playback.PausedReleased
        else if (buttonState === Playback.PausedReleased)
            buttonState = Playback.PlayReleased
        updatePlayButton()
        fpsSpinBox.focus = false
    }

    function updatePlayButton() {
        if (!controlsEnabled) {
            playImage.source = isPlay ? "qrc:/images/images/playDeselectAlt.svg"
                                      : "qrc:/images/images/pauseDeselectAlt.svg"
            return
        }
        switch (buttonState) {
        case Playback.PlayReleased:
            playImage.source = "qrc:/images/images/playBaseAlt.svg"
            break
        case Playback.PlayPressed:
            playImage.source = "qrc:/images/images/playPressed.svg"
            break
        case Playback.PausedReleased:
            playImage.source = "qrc:/images/images/pauseBaseAlt.svg"
            break
        case Playback.PausedPressed:
            playImage.source = "qrc:/images/images/pausePressed.svg"
            break
        }
        if (isPlay) {
            slider.enabled = true
            state = "enabled"
        } else {
            slider.enabled = false
            state = "playing"
        }
    }

    function resetToDefaults() {
        if (isPlaying)
            play()
        slider.value = 0
        fpsSpinBox.value = defaultFps
    }

    onFrameChanged: {
        if (slider.value !== frame)
            slider.value = frame
    }
    onFpsChanged: {
        if (fpsSpinBox.value !== fps)
            fpsSpinBox.value = fps
    }
    onTotalFramesChanged: {
        slider.to = Math.max(0, totalFrames)
        slider.stepSize = 1
        totalFramesLabel.text = totalFrames
    }
    onControlsEnabledChanged: {
        state = controlsEnabled ? "enabled" : ""
        updatePlayButton()
    }

    Connections {
        target: rootPlayBack.slider
        function onValueChanged() {
            var value = Math.round(rootPlayBack.slider.value)
            if (rootPlayBack.frame !== value)
                rootPlayBack.frame = value
        }
    }
    Connections {
        target: rootPlayBack.fpsSpinBox
        function onValueChanged() {
            if (rootPlayBack.fps !== rootPlayBack.fpsSpinBox.value) {
                rootPlayBack.fps = rootPlayBack.fpsSpinBox.value
                rootPlayBack.fpsSpinBox.focus = false
            }
        }
    }
    Connections {
        target: rootPlayBack.fpsSpinBox.contentItem
        ignoreUnknownSignals: true
        function onAccepted() {
            rootPlayBack.fpsSpinBox.focus = false
        }
    }
    Connections {
        target: rootPlayBack.playMouseArea
        function onPressed() {
            rootPlayBack.buttonState = rootPlayBack.isPlay ? Playback.PlayPressed : Playback.PausedPressed
            rootPlayBack.updatePlayButton()
        }
        function onReleased() {
            rootPlayBack.buttonState = rootPlayBack.isPlay ? Playback.PlayReleased : Playback.PausedReleased
            rootPlayBack.updatePlayButton()
        }
        function onClicked() {
            rootPlayBack.playMouseArea.forceActiveFocus()
            rootPlayBack.fpsSpinBox.focus = false
            rootPlayBack.play()
        }
    }

    Component.onCompleted: {
        if (fpsSpinBox.contentItem && fpsSpinBox.contentItem.selectByMouse !== undefined)
            fpsSpinBox.contentItem.selectByMouse = true
        resetToDefaults()
    }
}
