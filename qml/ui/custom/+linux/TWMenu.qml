import QtQuick 2.15
import QtQuick.Controls 2.15

Menu {
    // False: the menu does not belong on this system; the menu bar leaves
    // it out (never bind `visible` of a Controls Menu: that opens it).
    property bool shown: true
}
