import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

Item {
    id: form
    width: 600
    height: 350

    property bool dark: false
    property alias pageList: pageList
    property alias pages: pages

    RowLayout {
        anchors.fill: parent
        spacing: 1

        Rectangle {
            Layout.preferredWidth: 100
            Layout.fillHeight: true
            color: form.dark ? "#434445" : "#e1e1e1"

            ListView {
                id: pageList
                objectName: "preferencePageList"
                anchors.fill: parent
                anchors.topMargin: 20
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.bottomMargin: 10
                spacing: 10
                interactive: false
                highlightFollowsCurrentItem: true
                highlightMoveDuration: 0
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: form.dark ? "#383838" : "#f6f6f6"

            StackLayout {
                id: pages
                anchors.fill: parent
                currentIndex: pageList.currentIndex
            }
        }
    }
}
