import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The four editors of a property field; one page is shown at a time.
FocusScope {
    id: form
    implicitWidth: 100
    implicitHeight: 45

    property alias stack: stack
    property alias textField: textField
    property alias valueLabel: valueLabel
    property alias spinBox: spinBox
    property alias checkBox: checkBox

    StackLayout {
        id: stack
        anchors.fill: parent

        TextField {
            id: textField
            objectName: "propertyTextField"
            selectByMouse: true
        }
        Label {
            id: valueLabel
            objectName: "propertyLabel"
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        SpinBox {
            id: spinBox
            objectName: "propertySpinBox"
            stepSize: 1
            padding: 6
            bottomPadding: 5
            topPadding: 6
            Layout.preferredWidth: 100
            Layout.preferredHeight: 42
            // Narrow steppers leave room to click and type the number.
            up.indicator.width: 28
            down.indicator.width: 28
        }
        CheckBox {
            id: checkBox
            objectName: "propertyCheckBox"
            text: ""
            Layout.preferredWidth: 10
            Layout.preferredHeight: 10
        }
    }
}
