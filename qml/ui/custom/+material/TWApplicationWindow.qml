import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

ApplicationWindow {
    id: window
    // Declared by the main window; undefined until then.
    Material.theme: window.isdarkMode === true ? Material.Dark : Material.Light
}
