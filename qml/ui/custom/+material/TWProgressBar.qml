import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import ".."

// The progress bar in the Material look: the accent colour on a quarter of
// it, 4 pixels high.
SteppedProgressBar {
    id: control
    barHeight: 4
    barColor: Material.accentColor
    trackColor: Qt.rgba(Material.accentColor.r, Material.accentColor.g, Material.accentColor.b, 0.25)
}
