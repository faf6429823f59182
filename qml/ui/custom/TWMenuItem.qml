import QtQuick 2.15
import QtQuick.Controls 2.15 as Controls
import Qt.labs.platform 1.1 as Platform

// A native menu entry mirroring a Controls Action: its text, enabled and
// checked state; triggering the entry triggers the action. The action keeps
// the key: the entry only shows it.
Platform.MenuItem {
    id: item
    property Controls.Action action: null

    text: action ? action.text : ""
    enabled: action ? action.enabled : true
    checkable: action ? action.checkable : false
    checked: action ? action.checked : false
    onTriggered: if (action) action.trigger(item)
}
