import QtQuick 2.15
import Qt.labs.platform 1.1 as Platform

Platform.Menu {
    // False: the menu does not belong on this system.
    property bool shown: true
    visible: shown
}
