import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A property row: an optional group label over two fields side by side.
Item {
    id: form
    implicitWidth: 230
    implicitHeight: column.implicitHeight

    property alias groupLabel: groupLabel
    property alias leftField: leftField
    property alias rightField: rightField
    property alias leftLabel: leftField.labelFirst
    property alias rightLabel: rightField.labelFirst

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 2

        Label {
            id: groupLabel
            font.bold: true
            textFormat: Text.PlainText
            visible: text !== ""
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BasePropertie {
                id: leftField
                objectName: "leftField"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: 84
            }
            BasePropertie {
                id: rightField
                objectName: "rightField"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: 84
            }
        }
    }
}
