import QtQuick 2.15
import QtQuick.Controls 2.15

// On Linux the menus are Controls menus in the window: the main window
// installs this bar as its menuBar once it is complete. A menu whose `shown`
// is false on this system is taken out here rather than hidden, since a
// visible Controls Menu is an open one.
MenuBar {
    id: bar
    property var window: null

    Component.onCompleted: {
        for (var i = bar.count - 1; i >= 0; --i) {
            var menu = bar.menuAt(i)
            if (menu && menu.shown === false)
                bar.removeMenu(menu)
        }
    }
}
