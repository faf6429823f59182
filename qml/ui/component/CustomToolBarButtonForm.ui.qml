import QtQuick 2.15
import QtQuick.Controls 2.15

Item {
    id: form
    width: 64
    height: 64

    property alias text: caption.text
    property url imageSource
    property alias textColor: caption.color
    property alias backgroundColor: background.color
    property alias buttonRadius: background.radius
    property alias mouseArea: mouseArea
    property alias background: background
    property alias caption: caption

    Rectangle {
        id: background
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: caption.top
        radius: 10
        antialiasing: true

        Image {
            id: icon
            objectName: "toolBarIcon"
            anchors.fill: parent
            anchors.margins: 5
            fillMode: Image.PreserveAspectFit
            // Drawn once the button has laid it out: while its size settles,
            // each step would draw the picture again.
            source: width > 0 && height > 0 ? form.imageSource : ""
            sourceSize.width: width
            sourceSize.height: height
            smooth: true
        }
    }

    Label {
        id: caption
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
        font.pixelSize: 9 * form.width / 64
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 5
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
    }
}
