import QtQuick 2.15
import QtQuick.Controls 2.15

// An entry of the grid's context menu that shows and triggers one of the
// grid's actions (its text unless one is given, its enabled state). Not
// `action:`: a menu item given an action takes over the action's shortcut,
// which then also fires under a modal dialog.
MenuItem {
    property Action command: null

    text: command ? command.text : ""
    enabled: command ? command.enabled : false
    onTriggered: {
        if (command)
            command.trigger()
    }
}
