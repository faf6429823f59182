import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// Placeholder for the slice dialog, with the interface the grid uses; the
// dialog itself replaces this file.
Dialog {
    id: dialog
    objectName: "sliceDialog"

    property Item animControls: null
    property int columns: 1
    property int rows: 1
    property var preSliceFunction: null
    property var sliceFunction: null
    property var postSliceFunction: null
    property url imageSource: ""
    property string imageProvider: "image://twImageProvider/"

    footer: TWDialogButtonBox {
        Button {
            text: qsTr("OK")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
