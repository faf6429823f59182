import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "Playback"
import "Properties"

Rectangle {
    id: form
    width: 1024
    height: 700

    property alias sidebar: sidebar
    property alias sidebarPreview: sidebarPreview
    property alias propertiesView: propertiesView
    property alias propertiesPanel: propertiesPanel
    property alias canvasArea: canvasArea
    property alias flickable: flickable
    property alias gridView: gridView
    property alias zoomBox: zoomBox
    property alias zoomLabel: zoomLabel
    property alias emptyMessage: emptyMessage

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            id: sidebar
            objectName: "sidebar"
            Layout.fillHeight: true
            Layout.minimumWidth: 256
            Layout.maximumWidth: 256
            Layout.preferredWidth: 256
            spacing: 0

            PlaybackView {
                id: sidebarPreview
                objectName: "sidebarPreview"
                Layout.preferredWidth: 256
                // Gives way to the property rows, down to its minimum.
                Layout.preferredHeight: Math.max(240, Math.min(308, sidebar.height
                                                 - propertiesView.propertyList.contentHeight - 10))
                Layout.minimumHeight: 240
                Layout.fillWidth: true
                popoutButtonVisable: true
            }

            Rectangle {
                id: propertiesPanel
                objectName: "propertiesPanel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: propertiesView.propertyList.contentHeight + 5
                Layout.leftMargin: 3
                Layout.rightMargin: 10
                Layout.bottomMargin: 5
                radius: 5

                SidebarProperties {
                    id: propertiesView
                    objectName: "propertiesView"
                    anchors.fill: parent
                }
            }
        }

        Rectangle {
            id: canvasArea
            objectName: "canvasArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: parent.width * 0.75
            Layout.minimumWidth: 512

            Flickable {
                id: flickable
                objectName: "canvasFlickable"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: gridView.width
                contentHeight: gridView.height
                ScrollBar.vertical: ScrollBar {
                    id: verticalBar
                }
                ScrollBar.horizontal: ScrollBar {
                    id: horizontalBar
                }
                Keys.onUpPressed: verticalBar.decrease()
                Keys.onDownPressed: verticalBar.increase()
                Keys.onLeftPressed: horizontalBar.decrease()
                Keys.onRightPressed: horizontalBar.increase()

                ImageGridView {
                    id: gridView
                    objectName: "documentView"
                    availableWidth: flickable.width
                    availableHeight: flickable.height
                    viewX: flickable.contentX
                    viewY: flickable.contentY
                }
            }

            Label {
                id: emptyMessage
                objectName: "emptyDocumentMessage"
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 40
                font.bold: true
                text: qsTr("Drop Files Here to Begin")
            }

            Rectangle {
                id: zoomBox
                objectName: "zoomReadout"
                anchors.centerIn: parent
                color: "#3A4055"
                radius: 5
                width: zoomLabel.implicitWidth + 10
                height: zoomLabel.implicitHeight + 10
                visible: false

                Label {
                    id: zoomLabel
                    objectName: "zoomReadoutLabel"
                    anchors.centerIn: parent
                    color: "white"
                    font.bold: true
                    font.pixelSize: 30
                }
            }
        }
    }
}
