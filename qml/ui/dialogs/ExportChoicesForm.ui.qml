import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Layout of the choices every export dialog has: the format, the bit depth
// (image formats only) and the frame range.
ColumnLayout {
    id: form
    spacing: 19

    property alias formatBox: formatBox
    property alias bitdeptBox: bitdeptBox
    property alias startSpinBox: startSpinBox
    property alias endSpinBox: endSpinBox
    // A caption above the format list, none when empty.
    property alias formatLabel: formatLabel.text
    property bool bitDepthShown: true
    property int boxHeight: 40
    // Extra room above the range, and where the range sits in the width.
    property int rangeGap: 0
    property int rangeAlignment: Qt.AlignLeft

    Label {
        id: formatLabel
        visible: text !== ""
    }
    ComboBox {
        id: formatBox
        objectName: "formatBox"
        Layout.preferredHeight: form.boxHeight
        Layout.fillWidth: true
    }
    Label {
        text: qsTr("Bit Depth")
        visible: form.bitDepthShown
    }
    ComboBox {
        id: bitdeptBox
        objectName: "bitdeptBox"
        visible: form.bitDepthShown
        Layout.preferredHeight: form.boxHeight
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 26
        Layout.topMargin: form.rangeGap
        Layout.alignment: form.rangeAlignment
        ColumnLayout {
            Label {
                text: qsTr("Start Frame")
            }
            SpinBox {
                id: startSpinBox
                objectName: "startSpinBox"
                Layout.preferredWidth: 140
            }
        }
        ColumnLayout {
            Label {
                text: qsTr("End Frame")
            }
            SpinBox {
                id: endSpinBox
                objectName: "endSpinBox"
                Layout.preferredWidth: 140
            }
        }
    }
}
