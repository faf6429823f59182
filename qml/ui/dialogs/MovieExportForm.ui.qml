import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Layout of the movie export options: format filter and list, frame range
// and frame rate.
Item {
    id: form
    implicitWidth: 350
    // As tall as the options need: the spin boxes keep their own height,
    // so their values never cover the labels above them.
    implicitHeight: Math.max(286, movieColumn.implicitHeight + 20)

    property alias choices: choices
    property alias formatBox: choices.formatBox
    property alias filerByTrasprancySupport: alphaBox
    property alias startSpinBox: choices.startSpinBox
    property alias endSpinBox: choices.endSpinBox
    property alias saveExt: choices.saveExt
    property alias saveFormats: choices.saveFormats
    property alias frameRate: frameRateBox
    property alias problemLabel: problemLabel

    ColumnLayout {
        id: movieColumn
        anchors.fill: parent
        anchors.margins: 10
        spacing: 5

        ColumnLayout {
            Layout.rightMargin: 20
            Layout.fillWidth: true
            spacing: 16
            Label {
                text: qsTr("Filter:")
            }
            CheckBox {
                id: alphaBox
                objectName: "alphaBox"
                text: qsTr("Extensions That Support Alpha")
            }
            ExportChoices {
                id: choices
                objectName: "exportChoices"
                spacing: 16
                formatLabel: qsTr("Export Format")
                bitDepthShown: false
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            Label {
                text: qsTr("Frame Rate")
            }
            SpinBox {
                id: frameRateBox
                objectName: "frameRateBox"
                Layout.preferredWidth: 140
                from: 1
                to: 100
                value: 1
            }
        }

        Label {
            id: problemLabel
            objectName: "problemLabel"
            color: "#ff0000"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            visible: text !== ""
            Layout.fillWidth: true
        }
    }
}
