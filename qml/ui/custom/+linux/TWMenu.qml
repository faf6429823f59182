import QtQuick 2.15
import QtQuick.Controls 2.15
import ".."

// Its entries are made when it first opens (TWEntriesMenu): the bar shows
// only titles at start.
TWEntriesMenu {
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
}
