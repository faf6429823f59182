import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../custom"

// Shows one error record at a time; a record arriving while it is open
// replaces the one shown. Titles and texts are shown as plain text: they
// carry file names and ffmpeg output, never markup.
TWWindow {
    id: errorWindow
    objectName: "errorDialog"

    property string errorTitle: qsTr("No Title")
    property string errorText: qsTr("No Details")
    // Run by Help with the button box as argument.
    property var helpMethod: null
    readonly property bool dark: (typeof qApp !== "undefined" && qApp) ? qApp.isdarkMode === true
                                                                      : false

    title: qsTr("An Error Has Occured")
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    width: 660
    height: 260
    minimumWidth: 660
    maximumWidth: 660
    minimumHeight: 260
    maximumHeight: 260

    // Fills the dialog from an error record {title, description, suggestion}.
    function showRecord(record) {
        var r = (record !== null && typeof record === "object") ? record : {}
        errorTitle = textOf(r.title, qsTr("No Title"))
        errorText = textOf(r.description, qsTr("No Details")) + "\n" + textOf(r.suggestion, " ")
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
