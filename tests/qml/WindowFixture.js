.pragma library
// Shared steps of the window tests: the real main window made from the
// resources, and a small picture file for frames.

// The window as start-up leaves it: what it defers (dialogs, the preview
// window) not made yet.
function createBareWindow(testCase) {
    var component = Qt.createComponent("qrc:/main.qml")
    testCase.verify(component.status === 1 /* Component.Ready */, component.errorString())
    var win = component.createObject(null)
    testCase.verify(win !== null, "main window")
    return win
}

// The window as the program has it soon after its first frame: the
// application then asks it to build what it deferred.
function createWindow(testCase) {
    var win = createBareWindow(testCase)
    win.prepareDeferredParts()
    testCase.tryCompare(win, "deferredPartsMade", true, 10000)
    return win
}
