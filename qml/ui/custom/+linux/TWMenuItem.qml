import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Layouts 1.15

// A Controls menu entry for an Action (`action:`): the action owns its key
// sequence, so every sequence is registered once in the window; the entry
// shows the sequence's native text beside its own text. An invisible entry
// takes no room in the menu.
MenuItem {
    id: item

    // The native text of the action's key sequence ("" without one).
    readonly property string shortcutText: item.action && item.action.shortcut !== undefined
                                           ? TW.shortcutText(item.action.shortcut) : ""

    // The width that shows the whole text and key; it does not follow the
    // entry's own width, so the menu can size itself by it.
    // (Whole pixels: the row layout rounds the widths it hands out.)
    readonly property real neededWidth: leftPadding + rightPadding + Math.ceil(entryText.implicitWidth)
                                        + (shortcutText !== "" ? item.spacing + Math.ceil(keyText.implicitWidth) : 0)

    height: visible ? implicitHeight : 0

    contentItem: RowLayout {
        spacing: item.spacing
        Label {
            id: entryText
            objectName: "entryText"
            Layout.fillWidth: true
            leftPadding: item.checkable && item.indicator ? item.indicator.width + item.spacing : 0
            text: item.text
            font: item.font
            elide: Text.ElideRight
            color: item.enabled ? item.Material.foreground : item.Material.hintTextColor
        }
        Label {
            id: keyText
            objectName: "shortcutText"
            visible: text !== ""
            text: item.shortcutText
            font: item.font
            opacity: 0.7
            color: item.enabled ? item.Material.foreground : item.Material.hintTextColor
        }
    }
}
