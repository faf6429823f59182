import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Layout of the playback controls: frame slider, frame rate and play button.
Item {
    id: form
    width: 400
    height: 109

    property alias slider: slider
    property alias fpsSpinBox: fpsSpinBox
    property alias playImage: playImage
    property alias playMouseArea: playMouseArea
    property alias totalFramesLabel: totalFramesLabel
    property alias frameLabel: frameLabel
    property alias fpsLabel: fpsLabel
    property alias zeroLabel: zeroLabel
    property alias handleText: handleText
    property color normalTextColor: "black"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Slider {
            id: slider
            objectName: "frameSlider"
            Layout.preferredWidth: 196
            Layout.minimumWidth: 100
            Layout.maximumWidth: 400
            Layout.fillWidth: true
            Layout.preferredHeight: 47
            Layout.minimumHeight: 47
            Layout.maximumHeight: 80
            Layout.alignment: Qt.AlignHCenter
            focusPolicy: Qt.StrongFocus
            live: true
            enabled: false
            from: 0
            to: 0
            stepSize: 1
            value: 0

            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                implicitWidth: 26
                implicitHeight: 26
                radius: 13
                color: slider.pressed ? "#f0f0f0" : "#f6f6f6"
                border.color: "#bdbebf"
                Text {
                    id: handleText
                    anchors.centerIn: parent
                    text: slider.value
                    color: "#9e9c9c"
                    font.pixelSize: 11
                }
            }

            Text {
                id: frameLabel
                text: qsTr("Frame")
                anchors.left: parent.left
                anchors.top: parent.top
                font.pixelSize: 12
                color: "#9e9c9c"
            }
            Text {
                id: zeroLabel
                text: "0"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                font.pixelSize: 12
                color: "#9e9c9c"
            }
            Text {
                id: totalFramesLabel
                objectName: "totalFramesLabel"
                text: "0"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.bottom: parent.bottom
                font.pixelSize: 12
                color: "#9e9c9c"
            }
        }

        RowLayout {
            Layout.maximumWidth: 200
            Layout.preferredHeight: 50
            Layout.alignment: Qt.AlignHCenter
            spacing: 0

            ColumnLayout {
                spacing: 0
                Label {
                    id: fpsLabel
                    text: qsTr("FPS")
                    color: "#9e9c9c"
                    Layout.alignment: Qt.AlignHCenter
                }
                SpinBox {
                    id: fpsSpinBox
                    objectName: "fpsSpinBox"
                    from: 1
                    to: 100
                    value: 32
                    Layout.minimumHeight: 48
                    Layout.preferredWidth: 125
                    Layout.minimumWidth: 125
                    Layout.maximumWidth: 250
                    scale: 0.8
                    enabled: false
                    editable: false
                }
            }
            Image {
                id: playImage
                objectName: "playImage"
                Layout.preferredWidth: 33
                Layout.preferredHeight: 40
                scale: 0.8
                fillMode: Image.PreserveAspectFit
                source: "qrc:/images/images/playDeselectAlt.svg"
                MouseArea {
                    id: playMouseArea
                    objectName: "playMouseArea"
                    anchors.fill: parent
                    enabled: false
                }
            }
        }
    }

    states: [
        State {
            name: "enabled"
            PropertyChanges {
                target: slider
                enabled: true
            }
            PropertyChanges {
                target: fpsSpinBox
                enabled: true
                editable: true
            }
            PropertyChanges {
                target: playMouseArea
                enabled: true
            }
            PropertyChanges {
                target: handleText
                color: "#000000"
            }
            PropertyChanges {
                target: fpsLabel
                color: form.normalTextColor
            }
            PropertyChanges {
                target: totalFramesLabel
                color: form.normalTextColor
            }
            PropertyChanges {
                target: zeroLabel
                color: form.normalTextColor
            }
            PropertyChanges {
                target: frameLabel
                color: form.normalTextColor
            }
        },
        State {
            name: "playing"
            PropertyChanges {
                target: slider
                enabled: false
            }
            PropertyChanges {
                target: fpsSpinBox
                enabled: true
                editable: true
            }
            PropertyChanges {
                target: playMouseArea
                enabled: true
            }
            PropertyChanges {
                target: fpsLabel
                color: form.normalTextColor
            }
        }
    ]
}
