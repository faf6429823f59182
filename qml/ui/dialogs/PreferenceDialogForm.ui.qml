import QtQuick 2.15
import "../views/Preferences"

PreferencesView {
    implicitWidth: 598
    implicitHeight: childrenRect.height
}
