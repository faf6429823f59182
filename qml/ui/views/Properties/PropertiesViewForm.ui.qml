import QtQuick 2.15
import QtQuick.Controls 2.15

// The list of property rows.
Item {
    id: form
    implicitWidth: 240
    implicitHeight: 360

    property alias propertyList: propertyList
    property alias model: propertyList.model

    ListView {
        id: propertyList
        objectName: "propertyList"
        anchors.fill: parent
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar {
            policy: propertyList.contentHeight > propertyList.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }
    }
}
