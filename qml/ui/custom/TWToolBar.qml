import QtQuick 2.15

// The row of toolbar buttons. Each button calls its function property (when
// set) with the button; the window binds the enabled aliases.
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


    function call(method, button) {
        if (typeof method === "function")
            method(button)
    }

    clearButton.onClicked: call(clearAction, clearButton)
    importButton.onClicked: call(importAction, importButton)
    exportAsFileButton.onClicked: call(exportAsFilesAction, exportAsFileButton)
    exportAsSheetButton.onClicked: call(exportAsSheetAction, exportAsSheetButton)
    exportAsMovieButton.onClicked: call(exportAsMovieAction, exportAsMovieButton)
    sliceButton.onClicked: call(sliceAction, sliceButton)
    trimButton.onClicked: call(trimAction, trimButton)
    undoButton.onClicked: call(undoAction, undoButton)
    redoButton.onClicked: call(redoAction, redoButton)
    zoomInButton.onClicked: call(zoomInAction, zoomInButton)
    zoomOutButton.onClicked: call(zoomOutAction, zoomOutButton)
    helpButton.onClicked: call(helpAction, helpButton)
}
