import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

DialogButtonBox {
    readonly property bool highContrast: (typeof qApp !== "undefined" && qApp && qApp.settings)
                                         ? qApp.settings.highContrast === true : false
    readonly property bool darkMode: (typeof qApp !== "undefined" && qApp) ? qApp.isdarkMode === true
                                                                           : false
    Material.accent: highContrast ? (darkMode ? "white" : "black") : Material.Pink
}
