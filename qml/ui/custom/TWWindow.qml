import QtQuick 2.15
import QtQuick.Window 2.15

// A window of its own beside the main window.
Window {
    // The main window, whose theme the Material variant follows; null
    // until the owner hands it in.
    property var appWindow: null
}
