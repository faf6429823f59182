import QtQuick 2.15

// Placeholder for the properties sidebar list, with its interface; the
// sidebar itself replaces this file.
Item {
    id: view
    property var secondModel: null
    property var canvas: null
    readonly property string modelPropPrefix: "twSM"
    readonly property string canvasPropPrefix: "twCA"
    property ListModel model: ListModel {}

    function parseLabel(value) {
        return value
    }
    function updateItem(index) {}
}
