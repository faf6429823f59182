import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Views 1.0

// Layout of the playback preview: the preview area over the controls.
ColumnLayout {
    id: form
    spacing: 0

    property alias previewArea: previewArea
    property alias previewBackground: previewBackground
    property alias previewTile: previewTile
    property alias frameLabel: frameLabel
    property alias clickToPreviewText: clickToPreviewText
    property alias previwMouse: previwMouse
    property alias popoutIcon: popoutIcon
    property alias popoutMouse: popoutMouse
    property alias playbackControls: playbackControls

    Rectangle {
        id: previewArea
        objectName: "previewArea"
        color: "transparent"
        clip: true
        Layout.preferredWidth: form.width
        Layout.preferredHeight: form.height * 0.6
        Layout.fillWidth: true
        Layout.fillHeight: true

        CheckerFill {
            id: previewBackground
            anchors.fill: parent
        }

        TileView {
            id: previewTile
            objectName: "previewTile"
        }

        Label {
            id: frameLabel
            objectName: "previewFrameLabel"
            color: "black"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 4
        }

        Text {
            id: clickToPreviewText
            objectName: "clickToPreviewText"
            text: qsTr("Click A Frame \n To Activate Preview Window")
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            width: parent.width - 30
            anchors.centerIn: parent
        }

        MouseArea {
            id: previwMouse
            objectName: "previewMouse"
            anchors.fill: parent
        }

        Image {
            id: popoutIcon
            objectName: "popoutIcon"
            source: "qrc:/images/images/dark-popout.svg"
            width: 24
            height: 24
            sourceSize: Qt.size(24, 24)
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 4
            MouseArea {
                id: popoutMouse
                anchors.fill: parent
            }
        }
    }

    Playback {
        id: playbackControls
        objectName: "playbackControls"
        implicitWidth: form.width
        implicitHeight: Math.min(form.height * 0.4, 122)
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(form.height * 0.4, 122)
        Layout.maximumHeight: 122
    }
}
