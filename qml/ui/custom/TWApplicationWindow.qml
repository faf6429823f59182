import QtQuick 2.15
import QtQuick.Controls 2.15

// The main window's base: a plain Controls window (the Material variant
// follows the theme).
ApplicationWindow {
}
