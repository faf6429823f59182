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
        // The rows have no current row to follow and none kept ready beyond
        // the visible ones: either would run an animation after each layout.
        highlightFollowsCurrentItem: false
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        // True when the rows do not fit: the bar is then shown beside them,
        // never over them (see the delegate's width).
        property bool overflows: false
        rightMargin: overflows ? verticalBar.width : 0
        ScrollBar.vertical: ScrollBar {
            id: verticalBar
            parent: propertyList.parent
            anchors.top: propertyList.top
            anchors.bottom: propertyList.bottom
            anchors.right: propertyList.right
            policy: propertyList.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
    }
}
