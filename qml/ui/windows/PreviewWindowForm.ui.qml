import QtQuick 2.15
import QtQuick.Layouts 1.15
import "../views/Playback"

// Layout of the preview window: one playback preview filling it.
Item {
    id: form
    width: 512
    height: 512

    property alias previewView: previewView
    property alias layout: layout

    GridLayout {
        id: layout
        anchors.fill: parent
        focus: true

        PlaybackView {
            id: previewView
            objectName: "windowPlaybackView"
            popoutButtonVisable: false
            Layout.preferredWidth: form.width
            Layout.preferredHeight: form.height
            Layout.minimumWidth: 512
            Layout.minimumHeight: 512
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
