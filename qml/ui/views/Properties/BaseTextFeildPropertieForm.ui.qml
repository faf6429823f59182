import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The four editors of a property field; one page is shown at a time. The
// label is always there; the other editors are built when their page is
// first shown (`textField`, `spinBox` and `checkBox` are null before).
FocusScope {
    id: form
    implicitWidth: 100
    implicitHeight: 45

    property alias stack: stack
    property alias valueLabel: valueLabel
    property alias textFieldPage: textFieldPage
    property alias spinBoxPage: spinBoxPage
    property alias checkBoxPage: checkBoxPage
    readonly property var textField: textFieldPage.item
    readonly property var spinBox: spinBoxPage.item
    readonly property var checkBox: checkBoxPage.item
    // What the editors start with when they are built, so that they do not
    // animate to it once they are shown.
    property bool valueBool: false
    property bool fieldEnabled: true

    StackLayout {
        id: stack
        anchors.fill: parent

        Loader {
            id: textFieldPage
            active: false
            sourceComponent: Component {
                TextField {
                    objectName: "propertyTextField"
                    enabled: form.fieldEnabled
                    selectByMouse: true
                }
            }
        }
        Label {
            id: valueLabel
            objectName: "propertyLabel"
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        Loader {
            id: spinBoxPage
            active: false
            Layout.preferredWidth: 100
            Layout.preferredHeight: 42
            sourceComponent: Component {
                SpinBox {
                    objectName: "propertySpinBox"
                    enabled: form.fieldEnabled
                    editable: form.fieldEnabled
                    stepSize: 1
                    padding: 6
                    bottomPadding: 5
                    topPadding: 6
                    // Narrow steppers leave room to click and type the number.
                    up.indicator.width: 28
                    down.indicator.width: 28
                }
            }
        }
        Loader {
            id: checkBoxPage
            active: false
            Layout.preferredWidth: 10
            Layout.preferredHeight: 10
            sourceComponent: Component {
                CheckBox {
                    objectName: "propertyCheckBox"
                    text: ""
                    enabled: form.fieldEnabled
                    checked: form.valueBool
                }
            }
        }
    }
}
