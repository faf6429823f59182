import QtQuick 2.15
import QtQuick.Dialogs 1.3 as Dialogs

// A labelled colour button; a click offers a colour dialog opened on the
// picker's own colour.
ColorPickerForm {
    id: picker
    dark: qApp ? qApp.isdarkMode === true : false

    property color color: "black"
    property bool alphaSupport: true
    readonly property alias currentColor: colorDialog.color
    property alias colorDialog: colorDialog

    face.color: picker.color
    button.onClicked: openColorDialog()

    // The dialog starts from the colour shown, so OK without a change keeps
    // it.
    function prepareColorDialog() {
        colorDialog.color = picker.color
        button.enabled = false
    }

    function openColorDialog() {
        prepareColorDialog()
        colorDialog.open()
    }

    function colorAccepted(chosen) {
        picker.color = chosen
        button.enabled = true
    }

    function colorRejected() {
        button.enabled = true
    }

    Dialogs.ColorDialog {
        id: colorDialog
        title: "Please Choose a Color"
        showAlphaChannel: picker.alphaSupport
        onAccepted: picker.colorAccepted(colorDialog.color)
        onRejected: picker.colorRejected()
    }
}
