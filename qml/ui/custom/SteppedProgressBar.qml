import QtQuick 2.15
import QtQuick.Controls 2.15

// A progress bar whose indeterminate look moves in steps of a timer, a few
// tens a second. The styles' own indeterminate animation asks for a new
// frame at every swap; where the swap does not wait for the display (software
// GL, a virtual machine, a remote desktop) the window is then drawn hundreds
// of times a second and takes the CPU from the work the bar stands for.
// The look follows the style through the colours and the height the
// TWProgressBar variants set.
ProgressBar {
    id: control

    property color barColor: palette.dark
    property color trackColor: palette.midlight
    property int barHeight: 6
    // How many times a second the indeterminate strip moves.
    property int stepsPerSecond: 15
    // How long the strip takes to cross the track once.
    property int sweepMilliseconds: 1600
    // Where the strip is on its way across the track, from 0 to 1.
    property real sweepPhase: 0
    readonly property bool sweeping: visible && indeterminate

    contentItem: Item {
        objectName: "progressBarContent"
        implicitWidth: 116
        implicitHeight: control.barHeight
        clip: true

        Rectangle {
            objectName: "progressBarFill"
            visible: !control.indeterminate
            width: control.position * parent.width
            height: parent.height
            x: control.mirrored ? parent.width - width : 0
            color: control.barColor
        }

        Rectangle {
            objectName: "progressBarStrip"
            visible: control.indeterminate
            width: parent.width * 0.3
            height: parent.height
            // From just off the start of the track to just past its end.
            readonly property real travelled: -width + control.sweepPhase * (parent.width + width)
            x: control.mirrored ? parent.width - width - travelled : travelled
            color: control.barColor
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: control.barHeight
        y: (control.height - height) / 2
        height: control.barHeight
        color: control.trackColor
    }

    Timer {
        id: sweepTimer
        interval: Math.max(1, Math.round(1000 / Math.max(1, control.stepsPerSecond)))
        repeat: true
        running: control.sweeping
        onTriggered: {
            var step = interval / Math.max(1, control.sweepMilliseconds)
            control.sweepPhase = (control.sweepPhase + step) % 1
        }
    }
    onSweepingChanged: if (!sweeping) sweepPhase = 0
}
