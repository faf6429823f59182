import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../custom"

// Shows error records. A record arriving while the dialog is open is added
// to the ones shown, so that every record reaches the user in one dialog
// (an import of many bad files raises many). Titles and texts are shown as
// plain text: they carry file names and ffmpeg output, never markup.
TWWindow {
    id: errorWindow
    objectName: "errorDialog"

    property string errorTitle: qsTr("No Title")
    property string errorText: qsTr("No Details")
    // Run by Help with the button box as argument.
    property var helpMethod: null
    // Follows the theme of the main window handed in as appWindow.
    readonly property bool dark: appWindow ? appWindow.isdarkMode === true : false

    title: qsTr("An Error Has Occured")
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    width: 660
    height: 260
    minimumWidth: 660
    maximumWidth: 660
    minimumHeight: 260
    maximumHeight: 260

    // The records shown since the dialog was last opened, each as
    // {title, description, suggestion} texts.
    property var records: []

    // The one rule from an error record to its texts.
    function recordTexts(record) {
        var r = (record !== null && typeof record === "object") ? record : {}
        return { "title": textOf(r.title, qsTr("No Title")),
                 "description": textOf(r.description, qsTr("No Details")),
                 "suggestion": textOf(r.suggestion, " ") }
    }

    // Adds an error record {title, description, suggestion} to the dialog:
    // a hidden dialog starts afresh with it, an open one lists it after the
    // others. Returns the record's texts.
    function showRecord(record) {
        var texts = recordTexts(record)
        var list = visible ? records.slice() : []
        list.push(texts)
        records = list
        if (list.length === 1) {
            errorTitle = texts.title
            errorText = texts.description + "\n" + texts.suggestion
        } else {
            errorTitle = list.length + qsTr(" Errors Occurred")
            var blocks = []
            for (var i = 0; i < list.length; ++i)
                blocks.push(list[i].title + "\n" + list[i].description + "\n" + list[i].suggestion)
            errorText = blocks.join("\n\n")
        }
        return texts
    }

    function textOf(value, fallback) {
        return (value === undefined || value === null) ? fallback : String(value)
    }

    function copyToClipboard() {
        TW.setClipboardText(errorTitle + "\n" + errorText)
    }

    function requestHelp() {
        if (typeof helpMethod === "function")
            helpMethod(buttonBox)
    }

    Rectangle {
        anchors.fill: parent
        color: errorWindow.dark ? "black" : "white"

        Column {
            anchors.fill: parent
            topPadding: 5

            ErrorDialogForm {
                id: form
                x: 10
                width: parent.width - 20
                height: 200
                textColor: errorWindow.dark ? "white" : "black"
                titleLabel.text: errorWindow.errorTitle
                descriptionLabel.text: errorWindow.errorText
            }

            TWDialogButtonBox {
                id: buttonBox
                objectName: "errorButtonBox"
                appWindow: errorWindow.appWindow
                width: parent.width

                Button {
                    objectName: "errorCloseButton"
                    text: qsTr("Close")
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                }
                Button {
                    objectName: "errorHelpButton"
                    text: qsTr("Help")
                    DialogButtonBox.buttonRole: DialogButtonBox.HelpRole
                }
                Button {
                    objectName: "errorCopyButton"
                    text: qsTr("Copy")
                    DialogButtonBox.buttonRole: DialogButtonBox.ApplyRole
                }

                onAccepted: errorWindow.close()
                onHelpRequested: errorWindow.requestHelp()
                onApplied: errorWindow.copyToClipboard()
            }
        }
    }
}
