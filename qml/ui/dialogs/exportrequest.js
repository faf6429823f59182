.pragma library

// The part of every export request that describes the document: its cells,
// grid, canvas and frames (the model's json). The dialogs add their own
// keys on top.
function base(model) {
    return {
        "version": 1.0,
        "cellSize": Qt.size(model.cellWidth, model.cellHeight),
        "rows": model.rows,
        "columns": model.columns,
        "canvasSize": model.canvasSize,
        "Model": model.json,
        "powerOfTwo": model.powerOftwo,
        "overideLargestFrameSize": model.overideLargestFrameSize
    }
}
