import QtQuick 2.15

// The row of toolbar buttons, built from the actions the window hands in:
// each button triggers its action and is enabled with it. A button without
// an action stays enabled and does nothing.
TWToolBarForm {
    id: toolBar

    property var clearAction: null
    property var importAction: null
    property var exportAsFilesAction: null
    property var exportAsSheetAction: null
    property var exportAsMovieAction: null
    property var sliceAction: null
    property var trimAction: null
    property var undoAction: null
    property var redoAction: null
    property var zoomInAction: null
    property var zoomOutAction: null
    property var helpAction: null

    actions: ({
        "clearAction": clearAction,
        "importAction": importAction,
        "exportAsFilesAction": exportAsFilesAction,
        "exportAsSheetAction": exportAsSheetAction,
        "exportAsMovieAction": exportAsMovieAction,
        "sliceAction": sliceAction,
        "trimAction": trimAction,
        "undoAction": undoAction,
        "redoAction": redoAction,
        "zoomInAction": zoomInAction,
        "zoomOutAction": zoomOutAction,
        "helpAction": helpAction
    })

    // Whether each button is enabled.
    readonly property bool clearEnabled: !clearAction || clearAction.enabled
    readonly property bool importEnabled: !importAction || importAction.enabled
    readonly property bool exportAsFileEnabled: !exportAsFilesAction || exportAsFilesAction.enabled
    readonly property bool exportAsSheetEnabled: !exportAsSheetAction || exportAsSheetAction.enabled
    readonly property bool exportAsMovieEnabled: !exportAsMovieAction || exportAsMovieAction.enabled
    readonly property bool sliceEnabled: !sliceAction || sliceAction.enabled
    readonly property bool trimEnabled: !trimAction || trimAction.enabled
    readonly property bool undoEnabled: !undoAction || undoAction.enabled
    readonly property bool redoEnabled: !redoAction || redoAction.enabled
    readonly property bool zoomInEnabled: !zoomInAction || zoomInAction.enabled
    readonly property bool zoomOutEnabled: !zoomOutAction || zoomOutAction.enabled
    readonly property bool helpEnabled: !helpAction || helpAction.enabled
}
