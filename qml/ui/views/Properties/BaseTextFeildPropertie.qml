import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../../framerows.js" as FrameRows

// The editor of one property field. The shown value follows `text` (or
// `valueBool`); only what the user does raises editingFinished, never a
// change that came from outside.
BaseTextFeildPropertieForm {
    id: fieldRoot
    implicitWidth: 100
    implicitHeight: 45

    property string text: ""
    property bool valueBool: false
    property string newValue: ""
    property bool readOnly: false
    property bool fieldEnabled: true
    property bool selectAllOnFocus: true
    property int type: BasePropertie.Text
    property int min: 0
    property int max: 1

    signal editingFinished()

    spinBox.from: min
    spinBox.to: max
    spinBox.editable: fieldEnabled
    spinBox.enabled: fieldEnabled
    textField.enabled: fieldEnabled
    // Sizes and counts: whole numbers up to the largest side.
    textField.validator: IntValidator {
        bottom: 1
        top: FrameRows.maxSide
    }
    checkBox.enabled: fieldEnabled

    function updateLayout() {
        if (type === BasePropertie.Spin)
            stack.currentIndex = 2
        else if (type === BasePropertie.CheckBox)
            stack.currentIndex = 3
        else
            stack.currentIndex = readOnly ? 1 : 0
    }

    // Shows value in every editor.
    function updateFromText(value) {
        var shown = (value === undefined || value === null) ? "" : String(value)
        textField.text = shown
        valueLabel.text = shown
        if (shown === "true")
            checkBox.checked = true
        else if (shown === "false")
            checkBox.checked = false
        else
            checkBox.checked = parseInt(shown, 10) > 0
        var number = Number(shown)
        if (shown !== "" && isFinite(number))
            spinBox.value = Math.round(number)
        else if (type === BasePropertie.Spin)
            console.log("Invalied text " + JSON.stringify(shown))
    }

    function forceSetText(newText) {
        updateFromText(newText)
    }

    function updateText(newText) {
        newValue = newText
        editingFinished()
    }

    onTextChanged: updateFromText(text)
    onValueBoolChanged: {
        textField.text = valueBool ? "1" : "0"
        valueLabel.text = valueBool ? "1" : "0"
        checkBox.checked = valueBool
        spinBox.value = valueBool ? 1 : 0
    }
    onTypeChanged: updateLayout()
    onReadOnlyChanged: updateLayout()
    Component.onCompleted: {
        if (spinBox.contentItem && spinBox.contentItem.selectByMouse !== undefined)
            spinBox.contentItem.selectByMouse = true
        updateLayout()
        updateFromText(text)
        if (type === BasePropertie.CheckBox)
            checkBox.checked = valueBool
    }

    Connections {
        target: fieldRoot.textField
        function onEditingFinished() {
            fieldRoot.updateText(fieldRoot.textField.text)
        }
        function onActiveFocusChanged() {
            var field = fieldRoot.textField
            if (field.activeFocus) {
                if (fieldRoot.selectAllOnFocus)
                    field.selectAll()
            } else if (!field.acceptableInput) {
                // Nothing acceptable was entered: show the value again.
                fieldRoot.updateFromText(fieldRoot.text)
            }
        }
    }
    Connections {
        target: fieldRoot.spinBox
        function onValueModified() {
            fieldRoot.updateText(String(fieldRoot.spinBox.value))
        }
        function onActiveFocusChanged() {
            var input = fieldRoot.spinBox.contentItem
            if (fieldRoot.spinBox.activeFocus && fieldRoot.selectAllOnFocus && input && input.selectAll)
                input.selectAll()
        }
    }
    Connections {
        target: fieldRoot.checkBox
        function onClicked() {
            fieldRoot.updateText(fieldRoot.checkBox.checked ? "1" : "0")
        }
    }
}
