import QtQuick 2.15

// Two labelled fields of one property row.
PairPropertieForm {
    id: pairRoot

    enum PropertieSide {
        Right,
        Left
    }

    property bool leftEnabled: true
    property bool rightEnabled: true

    signal leftEditingFinished()
    signal rightEditingFinished()

    leftField.firstEnabled: leftEnabled
    rightField.firstEnabled: rightEnabled

    function forceSetPropertie(side, value) {
        if (side === PairPropertie.Left)
            leftField.forceSetText(value)
        else if (side === PairPropertie.Right)
            rightField.forceSetText(value)
        else
            console.log(side + " is not a vaild side when setting " + value)
    }

    Connections {
        target: pairRoot.leftField
        function onEditingFinished() {
            pairRoot.leftEditingFinished()
        }
    }
    Connections {
        target: pairRoot.rightField
        function onEditingFinished() {
            pairRoot.rightEditingFinished()
        }
    }
}
