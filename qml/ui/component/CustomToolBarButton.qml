import QtQuick 2.15
import QtQuick.Controls 2.15

// One toolbar button: an icon on a rounded face over its caption. With an
// action it is enabled with the action and triggers it when clicked.
CustomToolBarButtonForm {
    id: button

    property bool dark: false
    property color lightBackground: "#f6f6f6"
    property color darkBackground: "#696969"
    property string toolTipText: ""
    property var action: null
    readonly property bool pressed: mouseArea.pressed && enabled

    signal clicked()

    enabled: !action || action.enabled
    buttonRadius: 10
    opacity: pressed ? 0.5 : 1.0
    textColor: pressed ? (dark ? Qt.darker("white", 1.5) : Qt.lighter("black", 1.5))
                       : (dark ? "white" : "black")
    backgroundColor: pressed ? (dark ? Qt.lighter(lightBackground, 1.5) : Qt.darker(darkBackground, 1.5))
                             : (dark ? darkBackground : lightBackground)
    background.opacity: enabled ? 1.0 : 0.3
    caption.opacity: enabled ? 1.0 : 0.3

    mouseArea.enabled: enabled
    mouseArea.onClicked: {
        button.clicked()
        if (button.action)
            button.action.trigger(button)
    }

    ToolTip.visible: toolTipText !== "" && mouseArea.containsMouse
    ToolTip.delay: 1000
    ToolTip.text: toolTipText
}
