import QtQuick 2.15
import QtQuick.Controls 2.15
import Views 1.0
import "ui/custom"

TWApplicationWindow {
    id: appWindow

    title: Qt.application.name + qsTr(" Beta")
    width: 1024
    height: 768
    minimumWidth: 512
    minimumHeight: 600
    visible: true

    property ApplicationWindow qApp: appWindow
    property alias settings: mainSettings

    signal exportAsFile(var dataToSave)
    signal exportAsSheet(var sheetDataToSave)
    signal exportAsMovie(var movieDataToSave)
    signal errorEmitted(var error)
    signal imageWasImported(var url)
    signal logInfoEmitted(var info)
    signal progressDetails(var detials)
    signal progressValue(var value)
    signal progressStatus(var status)
    signal progressFinished()

    TWSettings {
        id: mainSettings
        objectName: "mainSettings"
    }

    CheckerFill {
        id: checkerFill
        anchors.fill: parent
    }
}
