import QtQuick 2.15
import QtQuick.Controls 2.15

// The footer of every dialog.
DialogButtonBox {
    // The main window, whose theme the Material variant follows; null
    // until the owner hands it in.
    property var appWindow: null
}
