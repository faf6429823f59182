import QtQuick 2.15
import QtQuick.Dialogs 1.3 as Dialogs

// A labelled colour button; a click offers a colour dialog opened on the
// picker's own colour. The dialog is made on first use.
ColorPickerForm {
    id: picker
    dark: qApp ? qApp.isdarkMode === true : false

    property color color: "black"
    property bool alphaSupport: true
    readonly property color currentColor: dialogLoader.item ? dialogLoader.item.color : picker.color
    readonly property var colorDialog: dialogLoader.item

    face.color: picker.color
    button.onClicked: openColorDialog()

    function ensureColorDialog() {
        dialogLoader.active = true
        return dialogLoader.item
    }

    // The dialog starts from the colour shown, so OK without a change keeps
    // it.
    function prepareColorDialog() {
        ensureColorDialog().color = picker.color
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

    Loader {
        id: dialogLoader
        active: false
        sourceComponent: Component {
            Dialogs.ColorDialog {
                title: "Please Choose a Color"
                showAlphaChannel: picker.alphaSupport
                onAccepted: picker.colorAccepted(color)
                onRejected: picker.colorRejected()
            }
        }
    }
}
