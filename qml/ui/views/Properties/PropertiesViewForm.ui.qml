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
        // Shown beside the rows, never over them (see the delegate's width).
        rightMargin: propertyList.contentHeight > propertyList.height ? verticalBar.width : 0
        ScrollBar.vertical: ScrollBar {
            id: verticalBar
            parent: propertyList.parent
            anchors.top: propertyList.top
            anchors.bottom: propertyList.bottom
            anchors.right: propertyList.right
            policy: propertyList.contentHeight > propertyList.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
    }
}
