import QtQuick 2.15
import Qt.labs.settings 1.1

Settings {
    category: settingsKey

    property string theme: defaultStyle
    property string lastFilePath: ""
    property string lastImportFilePath: ""
}
