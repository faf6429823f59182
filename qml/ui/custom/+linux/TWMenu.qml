import QtQuick 2.15
import QtQuick.Controls 2.15

Menu {
    id: menu
    // False: the menu does not belong on this system; the menu bar leaves
    // it out (never bind `visible` of a Controls Menu: that opens it).
    property bool shown: true

    // The widest entry, text and key together.
    readonly property real widestEntry: {
        var widest = 0
        for (var i = 0; i < count; ++i) {
            var entry = itemAt(i)
            if (entry && entry.neededWidth !== undefined)
                widest = Math.max(widest, entry.neededWidth)
        }
        return widest
    }

    // The style's menu is of a fixed width, which cuts long entries such as
    // "Export as Sheet" with its key.
    width: Math.max(implicitWidth, Math.ceil(widestEntry + leftPadding + rightPadding))

    // The entries: a component whose root is a TWMenuEntries. They are
    // made when the menu first opens, or earlier by makeEntries() (the
    // window calls it after its first frame): the bar shows only titles.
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
