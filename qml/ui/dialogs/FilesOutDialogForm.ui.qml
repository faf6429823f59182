import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Layout of the frames export options: prefix, format, bit depth, frame range
// and the target folder.
Item {
    id: form
    implicitWidth: 352
    implicitHeight: 400

    property alias prefixField: prefixField
    property alias framePrefix: prefixField.text
    property alias folderPath: folderLabel
    property alias choices: choices
    property alias formatBox: choices.formatBox
    property alias bitdeptBox: choices.bitdeptBox
    property alias startSpinBox: choices.startSpinBox
    property alias endSpinBox: choices.endSpinBox
    property alias saveExt: choices.saveExt
    property alias saveFormats: choices.saveFormats
    property alias bitdepthMap: choices.bitdepthMap
    property alias folderLabel: folderLabel
    property alias browseButton: browseButton
    property alias problemLabel: problemLabel
    property string folderText: qsTr("Click Browse to select where to export")
    property bool folderError: false
    property bool prefixError: false

    states: [
        State {
            name: "prefix error state"
            when: form.prefixError && !form.folderError
            PropertyChanges {
                target: prefixField
                color: "#ff0000"
            }
        },
        State {
            name: "file path error state"
            when: form.folderError
            PropertyChanges {
                target: browseButton
                enabled: true
            }
            PropertyChanges {
                target: folderLabel
                text: qsTr("Can not export to this folder. Verify Permissions")
                color: "#ff0000"
                font.bold: true
                font.pixelSize: 13
            }
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 19

        ColumnLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("File Name Prefix")
            }
            TextField {
                id: prefixField
                objectName: "prefixField"
                text: qsTr("Frame")
                font.pixelSize: 14
                activeFocusOnTab: true
                selectByMouse: true
                Layout.fillWidth: true
            }
            ExportChoices {
                id: choices
                objectName: "exportChoices"
                spacing: 5
                boxHeight: 31
                rangeGap: 14
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("File Path")
            }
            Label {
                id: folderLabel
                objectName: "folderLabel"
                text: form.folderText
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
            Button {
                id: browseButton
                objectName: "browseButton"
                text: qsTr("Browse")
            }
        }

        Label {
            id: problemLabel
            objectName: "problemLabel"
            color: "#ff0000"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
