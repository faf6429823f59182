import QtQuick 2.15
import Qt.labs.platform 1.1 as Platform

// A native menu bar; it attaches itself to `window`.
Platform.MenuBar {
}
