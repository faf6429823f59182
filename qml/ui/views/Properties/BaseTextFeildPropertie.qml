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
    property string newValue: ""
    property bool readOnly: false
    property bool selectAllOnFocus: true
    property int type: BasePropertie.Text
    property int min: 0
    property int max: 1

    signal editingFinished()

    // Sizes and counts: whole numbers up to the largest side.
    IntValidator {
        id: wholeNumbers
        bottom: 1
        top: FrameRows.maxSide
    }

    // The whole number the text stands for, NaN when it stands for none.
    readonly property real textNumber: {
        var number = Number(text)
        return text !== "" && isFinite(number) ? Math.round(number) : NaN
    }
    // The spin box's range follows min and max; a value that an earlier
    // range clamped is shown again when the range changes (the columns of
    // a document that passes through empty, as undoing the deletion of
    // every frame does, come back before the frames).
    Binding {
        target: fieldRoot.spinBox
        property: "from"
        value: fieldRoot.min
    }
    Binding {
        target: fieldRoot.spinBox
        property: "to"
        value: fieldRoot.max
    }
    Binding {
        target: fieldRoot.textField
        property: "validator"
        value: wholeNumbers
    }

    function updateLayout() {
        if (type === BasePropertie.Spin)
            stack.currentIndex = 2
        else if (type === BasePropertie.CheckBox)
            stack.currentIndex = 3
        else
            stack.currentIndex = readOnly ? 1 : 0
        // An editor is built the first time its page is shown, and kept.
        if (stack.currentIndex === 0)
            textFieldPage.active = true
        else if (stack.currentIndex === 2)
            spinBoxPage.active = true
        else if (stack.currentIndex === 3)
            checkBoxPage.active = true
    }

    // A page's editor was just built: it shows the field's value.
    function editorMade() {
        if (spinBox && spinBox.contentItem && spinBox.contentItem.selectByMouse !== undefined)
            spinBox.contentItem.selectByMouse = true
        updateFromText(text)
        if (type === BasePropertie.CheckBox && checkBox)
            checkBox.checked = valueBool
    }

    // Shows value in every editor.
    function updateFromText(value) {
        var shown = (value === undefined || value === null) ? "" : String(value)
        if (textField)
            textField.text = shown
        valueLabel.text = shown
        // No text says nothing of a check box: its value is valueBool, and
        // unchecking it on the way would play the style's transition.
        if (checkBox && shown !== "") {
            if (shown === "true")
                checkBox.checked = true
            else if (shown === "false")
                checkBox.checked = false
            else
                checkBox.checked = parseInt(shown, 10) > 0
        }
        var number = Number(shown)
        if (shown !== "" && isFinite(number)) {
            if (spinBox)
                spinBox.value = Math.round(number)
        } else if (type === BasePropertie.Spin) {
            console.log("Invalied text " + JSON.stringify(shown))
        }
    }

    // The spin box shows the text's number, when it has one, as far as its
    // range allows.
    function showTextNumber() {
        if (spinBox && !isNaN(textNumber) && spinBox.value !== textNumber)
            spinBox.value = textNumber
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
        if (textField)
            textField.text = valueBool ? "1" : "0"
        valueLabel.text = valueBool ? "1" : "0"
        if (checkBox)
            checkBox.checked = valueBool
        if (spinBox)
            spinBox.value = valueBool ? 1 : 0
    }
    onTypeChanged: updateLayout()
    onReadOnlyChanged: updateLayout()
    Component.onCompleted: {
        updateLayout()
        editorMade()
    }

    Connections {
        target: fieldRoot.textFieldPage
        function onLoaded() {
            fieldRoot.editorMade()
        }
    }
    Connections {
        target: fieldRoot.spinBoxPage
        function onLoaded() {
            fieldRoot.editorMade()
        }
    }
    Connections {
        target: fieldRoot.checkBoxPage
        function onLoaded() {
            fieldRoot.editorMade()
        }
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
        function onFromChanged() {
            fieldRoot.showTextNumber()
        }
        function onToChanged() {
            fieldRoot.showTextNumber()
        }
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
