import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A labelled property field.
Item {
    id: form
    implicitWidth: 110
    implicitHeight: 84

    property alias label1: labelFirst
    property alias labelFirst: labelFirst
    property alias first: first

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            id: labelFirst
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignBottom
            // A long label ("Keep Power of Two") takes a second line.
            wrapMode: Text.WordWrap
            Layout.minimumHeight: 25
            Layout.maximumHeight: 42
            Layout.minimumWidth: 50
            Layout.fillWidth: true
        }
        BaseTextFeildPropertie {
            id: first
            Layout.minimumWidth: 50
            Layout.minimumHeight: 42
            Layout.preferredWidth: 110
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
