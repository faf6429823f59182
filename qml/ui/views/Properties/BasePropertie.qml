import QtQuick 2.15

// One labelled field of a property row.
BasePropertieForm {
    id: baseRoot

    enum PropertieType {
        Text,
        Spin,
        CheckBox
    }

    property string text: ""
    property bool valueBool: false
    property bool readOnly: false
    property int type: BasePropertie.Text
    property int min: 0
    property int max: 1
    property string newValue: ""
    property bool firstEnabled: true
    property bool selectAllOnFocus: true

    signal editingFinished()

    first.text: text
    first.valueBool: valueBool
    first.readOnly: readOnly
    first.type: type
    first.min: min
    first.max: max
    first.fieldEnabled: firstEnabled
    first.selectAllOnFocus: selectAllOnFocus

    function forceSetText(newText) {
        first.updateFromText(newText)
    }

    Connections {
        target: baseRoot.first
        function onEditingFinished() {
            baseRoot.newValue = baseRoot.first.newValue
            baseRoot.editingFinished()
        }
    }
}
