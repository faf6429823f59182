import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

DialogButtonBox {
    // The main window, whose theme and contrast the buttons follow.
    property var appWindow: null
    readonly property bool highContrast: (appWindow && appWindow.settings)
                                         ? appWindow.settings.highContrast === true : false
    readonly property bool darkMode: appWindow ? appWindow.isdarkMode === true : false
    Material.accent: highContrast ? (darkMode ? "white" : "black") : Material.Pink
}
