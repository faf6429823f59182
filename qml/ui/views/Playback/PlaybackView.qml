import QtQuick 2.15
import QtQuick.Layouts 1.15

// Placeholder for the playback preview, with its interface; the preview
// itself replaces this file.
ColumnLayout {
    id: root
    property var canvas: null
    property var mainRectangle: null
    property bool popoutButtonVisable: false
    property QtObject playbackControls: QtObject {
        property int frame: 0
        property int fps: 32
        property bool isPlay: true
        readonly property bool isPlaying: !isPlay
        function play() { isPlay = !isPlay }
        function resetToDefaults() { isPlay = true; frame = 0 }
    }
    signal popoutClicked()

    function setFrame(frame) {}
    function updateClickText() {}
    function syncFormPlayBackObj(playBackObj) {}
}
