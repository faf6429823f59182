.pragma library
// Shared steps of the window tests: the real main window made from the
// resources, and a small picture file for frames.

function createWindow(testCase) {
    var component = Qt.createComponent("qrc:/main.qml")
    testCase.verify(component.status === 1 /* Component.Ready */, component.errorString())
    var win = component.createObject(null)
    testCase.verify(win !== null, "main window")
    return win
}
