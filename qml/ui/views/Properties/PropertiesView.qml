import QtQuick 2.15

// A list of property rows described by data. Each row of `model` is a
// descriptor; a descriptor value "twSM:path" names a property of
// secondModel (the frame model) and "twCA:path" one of canvas (the frame
// grid). Fields follow the named properties live; user edits are handed to
// the model's validating operations and a refused edit is written back.
PropertiesViewForm {
    id: propertiesView

    property var secondModel: null
    property var canvas: null
    readonly property string modelPropPrefix: "twSM"
    readonly property string canvasPropPrefix: "twCA"
    readonly property var descriptors: model

    // Decided once the window has been laid out: while it is, the rows get
    // their heights before the list gets its own, and the bar would come and
    // go (and the rows be laid out again) on the way.
    Binding {
        target: propertiesView.propertyList
        property: "overflows"
        value: propertiesView.propertyList.height > 0
               && propertiesView.propertyList.contentHeight > propertiesView.propertyList.height
        delayed: true
    }

    // The value a descriptor stands for. Only the two prefixes name
    // properties; the path is followed one property at a time.
    function parseLabel(value) {
        if (typeof value !== "string")
            return value
        var colon = value.indexOf(":")
        if (colon < 0)
            return value
        var prefix = value.substring(0, colon)
        var start
        if (prefix === modelPropPrefix)
            start = secondModel
        else if (prefix === canvasPropPrefix)
            start = canvas
        else
            return value
        try {
            var keys = value.substring(colon + 1).split(".")
            var result = start
            for (var i = 0; i < keys.length; ++i) {
                if (result === null || result === undefined)
                    throw new TypeError("cannot read " + keys[i] + " of " + result)
                result = result[keys[i]]
            }
            return (result === undefined || result === null) ? "" : result
        } catch (error) {
            console.log("parseLabel Error: " + JSON.stringify(String(error)))
            return ""
        }
    }

    // Re-reads the row at index from its descriptor.
    function updateItem(index) {
        if (!descriptors || index < 0 || index >= descriptors.count)
            return
        var row = descriptors.get(index)
        descriptors.setProperty(index, "revision", (row.revision || 0) + 1)
    }

    // Sets one key of a row's descriptor (read-only and enable flags).
    function setRowValue(index, key, value) {
        if (descriptors && index >= 0 && index < descriptors.count)
            descriptors.setProperty(index, key, value)
    }

    function wholeNumber(value) {
        var number = parseInt(String(value), 10)
        return isFinite(number) ? number : NaN
    }

    // Hands an edit of the field showing descriptor to the frame model.
    // Returns { accepted, writeBack }: writeBack is the value to show again
    // when the edit was refused (undefined when there is none).
    function applyEdit(descriptor, value) {
        var model = secondModel
        var number = wholeNumber(value)
        var answer = { "accepted": true, "writeBack": undefined }
        if (!model)
            return answer
        switch (descriptor) {
        case modelPropPrefix + ":columns":
            answer.accepted = isFinite(number) && model.setColumns(number) === true
            answer.writeBack = model.columns
            break
        case modelPropPrefix + ":overideLargestFrameSize":
            model.overideLargestFrameSize = number > 0
            break
        case modelPropPrefix + ":powerOftwo":
            answer.accepted = model.setPowerOfTwo(number > 0) === true
            answer.writeBack = model.powerOftwo
            break
        case modelPropPrefix + ":cellWidth":
            answer.accepted = isFinite(number) && number >= 1 && model.updateCellWidth(number) === true
            answer.writeBack = model.cellWidth
            break
        case modelPropPrefix + ":cellHeight":
            answer.accepted = isFinite(number) && number >= 1 && model.updateCellHeight(number) === true
            answer.writeBack = model.cellHeight
            break
        default:
            break
        }
        return answer
    }

    // A field of row `pair` finished an edit with value.
    function dispatchEdit(pair, side, descriptor, value) {
        var answer = applyEdit(descriptor, value)
        if (!answer.accepted)
            pair.forceSetPropertie(side, answer.writeBack)
        pair.focus = false
        if (canvas && canvas.forceActiveFocus)
            canvas.forceActiveFocus()
    }

    propertyList.delegate: Component {
        PairPropertie {
            id: pair
            width: ListView.view ? ListView.view.width - ListView.view.rightMargin : implicitWidth

            // The row's value of key, or fallback when it has none.
            function role(key, fallback) {
                var value = model[key]
                return (value === undefined || value === null) ? fallback : value
            }
            function bound(key) {
                var value = Number(propertiesView.parseLabel(role(key, 0)))
                return isFinite(value) ? Math.round(value) : 0
            }
            function fieldText(key) {
                var value = propertiesView.parseLabel(role(key, ""))
                return (value === undefined || value === null) ? "" : String(value)
            }
            function fieldBool(key) {
                return propertiesView.parseLabel(role(key, false)) === true
            }
            function sideEnabled(type, flagKey, min, max) {
                var flag = model[flagKey]
                if (flag === undefined || flag === null)
                    return true
                return type === BasePropertie.Spin ? min < max : flag === true
            }
            function editDescriptor(textKey, boolKey) {
                var text = role(textKey, "")
                return text !== "" ? text : role(boolKey, "")
            }

            readonly property int revision: role("revision", 0)
            readonly property int leftType: role("leftFieldType", BasePropertie.Text)
            readonly property int rightType: role("rightFieldType", BasePropertie.Text)
            readonly property int leftMax: bound("leftFieldMax")
            readonly property int rightMax: bound("rightFieldMax")
            readonly property int leftMin: { var m = bound("leftFieldMin"); return m > leftMax ? 0 : m }
            readonly property int rightMin: { var m = bound("rightFieldMin"); return m > rightMax ? 0 : m }

            groupLabel.text: role("group", "")
            leftLabel.text: { revision; return role("labelLeft", "") }
            rightLabel.text: { revision; return role("labelRight", "") }
            leftLabel.font.bold: { revision; return role("leftLabelBold", true) }
            rightLabel.font.bold: { revision; return role("rightLabelBold", true) }
            leftField.text: { revision; return fieldText("leftFieldText") }
            rightField.text: { revision; return fieldText("rightFieldText") }
            leftField.valueBool: { revision; return fieldBool("leftFieldBool") }
            rightField.valueBool: { revision; return fieldBool("rightFieldBool") }
            leftField.readOnly: role("leftFieldReadOnly", false)
            rightField.readOnly: role("rightFieldReadOnly", false)
            leftField.type: leftType
            rightField.type: rightType
            leftField.min: leftMin
            leftField.max: leftMax
            rightField.min: rightMin
            rightField.max: rightMax
            leftEnabled: sideEnabled(leftType, "leftFieldEndable", leftMin, leftMax)
            rightEnabled: sideEnabled(rightType, "rightFieldEndable", rightMin, rightMax)

            onLeftEditingFinished: propertiesView.dispatchEdit(pair, PairPropertie.Left,
                                                               editDescriptor("leftFieldText", "leftFieldBool"),
                                                               leftField.newValue)
            onRightEditingFinished: propertiesView.dispatchEdit(pair, PairPropertie.Right,
                                                                editDescriptor("rightFieldText", "rightFieldBool"),
                                                                rightField.newValue)
        }
    }
}
