import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls.Material 2.15

Window {
    // The main window, whose theme this window follows.
    property var appWindow: null
    Material.theme: (appWindow && appWindow.isdarkMode) ? Material.Dark : Material.Light
}
