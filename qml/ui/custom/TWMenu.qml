import QtQuick 2.15
import Qt.labs.platform 1.1 as Platform

Platform.Menu {
    id: menu
    // False: the menu does not belong on this system.
    property bool shown: true
    visible: shown

    // The entries: a component whose root is a TWMenuEntries. A native
    // menu takes them at once.
    property Component entries: null
    property QtObject madeEntries: null
    readonly property bool entriesMade: true

    function makeEntries() {
        if (madeEntries !== null || entries === null)
            return
        madeEntries = entries.createObject(menu)
        for (var i = 0; i < madeEntries.items.length; ++i)
            menu.addItem(madeEntries.items[i])
    }

    Component.onCompleted: makeEntries()
}
