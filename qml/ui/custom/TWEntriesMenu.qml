import QtQuick 2.15
import QtQuick.Controls 2.15

// A Controls menu whose entries are made when it first opens, or earlier by
// makeEntries() (the window calls it after its first frame), so that a menu
// nobody opened costs start-up nothing. `entries` is a component whose root
// is a TWMenuEntries.
Menu {
    id: menu

    property Component entries: null
    property QtObject madeEntries: null
    readonly property bool entriesMade: madeEntries !== null || entries === null

    function makeEntries() {
        if (madeEntries !== null || entries === null)
            return
        var made = entries.createObject(menu)
        for (var i = 0; i < made.items.length; ++i)
            menu.addItem(made.items[i])
        madeEntries = made
    }

    onAboutToShow: makeEntries()
}
