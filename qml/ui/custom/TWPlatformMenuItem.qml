import QtQuick 2.15
import QtQuick.Controls 2.15 as Controls
import Qt.labs.platform 1.1 as Platform

// A native entry with the application-specific role (the system may move it
// to the application menu).
Platform.MenuItem {
    id: item
    property Controls.Action action: null

    role: Platform.MenuItem.ApplicationSpecificRole
    text: action ? action.text : ""
    enabled: action ? action.enabled : true
    onTriggered: if (action) action.trigger(item)
}
