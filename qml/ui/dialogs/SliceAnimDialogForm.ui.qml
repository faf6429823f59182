import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Views 1.0
import "../views/Properties"

// Layout of the slice dialog: the Rows and Columns fields over the picture
// with its grid lines.
Item {
    id: form
    implicitWidth: 512
    implicitHeight: 384

    property alias sliceFields: sliceFields
    property alias picture: picture
    property alias pictureBackground: pictureBackground
    property alias gridLines: gridLines
    property alias countLabel: countLabel

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        PairPropertie {
            id: sliceFields
            objectName: "sliceFields"
            Layout.minimumWidth: 225
            Layout.minimumHeight: 60
            Layout.maximumWidth: 256
            Layout.maximumHeight: 80
            Layout.preferredWidth: 256
            Layout.preferredHeight: 80
            Layout.alignment: Qt.AlignHCenter
            leftLabel.text: qsTr("Rows")
            rightLabel.text: qsTr("Columns")
            leftField.type: BasePropertie.Spin
            rightField.type: BasePropertie.Spin
            leftField.min: 1
            rightField.min: 1
            leftField.text: "1"
            rightField.text: "1"
        }

        Label {
            id: countLabel
            objectName: "sliceCountLabel"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }

        Image {
            id: picture
            objectName: "slicePicture"
            fillMode: Image.PreserveAspectFit
            cache: false
            Layout.fillWidth: true
            Layout.fillHeight: true

            CheckerFill {
                id: pictureBackground
                z: -1
                x: (picture.width - picture.paintedWidth) / 2
                y: (picture.height - picture.paintedHeight) / 2
                width: picture.paintedWidth
                height: picture.paintedHeight
            }
            GridLines {
                id: gridLines
                objectName: "sliceGridLines"
                x: (picture.width - picture.paintedWidth) / 2
                y: (picture.height - picture.paintedHeight) / 2
                width: picture.paintedWidth
                height: picture.paintedHeight
            }
        }
    }
}
