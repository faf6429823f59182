import QtQuick 2.15
import QtQuick.Controls 2.15

// The dimmed window behind a modal popup, in the style's colour, without
// a fade: a fade redraws the whole window at every swap.
Rectangle {
    // The popup the dimmer is behind.
    property QtObject popup: null

    color: popup ? Qt.rgba(popup.palette.shadow.r, popup.palette.shadow.g, popup.palette.shadow.b, 0.5)
                 : Qt.rgba(0, 0, 0, 0.5)
}
