import QtQuick 2.15
import QtQuick.Controls 2.15

// An editable spin box whose text is selected on focus and that gives the
// focus up on Enter or Return.
SpinBox {
    id: spin
    editable: true

    Component.onCompleted: {
        if (contentItem && contentItem.selectByMouse !== undefined)
            contentItem.selectByMouse = true
    }

    Connections {
        target: spin.contentItem
        ignoreUnknownSignals: true
        function onActiveFocusChanged() {
            if (spin.contentItem.activeFocus && spin.contentItem.selectAll)
                spin.contentItem.selectAll()
        }
    }

    Keys.onReturnPressed: spin.focus = false
    Keys.onEnterPressed: spin.focus = false
}
