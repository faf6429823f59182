import QtQuick 2.15
import "exportchecks.js" as Checks

// Options of "Export as Sheet": the frames in the chosen range become one
// sprite sheet, with optional padding.
SheetsOutDialogForm {
    id: sheetsOutDialogID

    readonly property int startFrame: choices.startFrame
    readonly property int endFrame: choices.endFrame
    property var frameModel: null
    property int frameCount: frameModel ? frameModel.count : 0
    property size canvasSize: Qt.size(0, 0)
    readonly property int paddingWidth: paddingPanel.finalWidthPadding
    readonly property int paddingheight: paddingPanel.finalHeightPadding

    readonly property string exportProblem: {
        var problem = choices.problem
        if (problem === "")
            problem = paddingPanel.sizeProblem
        if (problem === "")
            problem = Checks.sizesProblem(frameModel)
        return problem
    }
    readonly property bool hasError: exportProblem !== ""
    readonly property bool canExport: !hasError

    problemLabel.text: exportProblem

    // The sheet of the chosen range: the document's width and only the rows
    // that the range fills (the first exported frame takes the top-left
    // cell). The size check and the request both use it.
    readonly property int rangeCount: Math.max(0, endSpinBox.value - startSpinBox.value + 1)
    // The canvas was handed to prepare(): it stays; otherwise the
    // document's canvas is followed while the dialog is open (frames may
    // still be reporting their sizes).
    property bool canvasGiven: false
    Connections {
        target: sheetsOutDialogID.frameModel
        ignoreUnknownSignals: true
        function onCanvasSizeChanged() {
            if (!sheetsOutDialogID.canvasGiven)
                sheetsOutDialogID.canvasSize = sheetsOutDialogID.frameModel.canvasSize
        }
    }
    readonly property size rangeCanvasSize: {
        var whole = canvasSize
        var columns = frameModel ? frameModel.columns : 0
        var rows = frameModel ? frameModel.rows : 0
        if (columns <= 0 || rows <= 0)
            return whole
        var rangeRows = Math.min(rows, Math.ceil(rangeCount / columns))
        return Qt.size(whole.width,
                       Math.max(0, whole.height - (rows - rangeRows) * frameModel.cellHeight))
    }

    onRangeCanvasSizeChanged: paddingPanel.setCavaseSize(rangeCanvasSize)

    // canvas: the document's canvas size.
    function prepare(canvas) {
        choices.takeImageFormats()
        choices.takeRange(frameCount)
        canvasGiven = canvas !== undefined
        if (canvasGiven)
            canvasSize = canvas
        else if (frameModel)
            canvasSize = frameModel.canvasSize
        paddingPanel.setCavaseSize(rangeCanvasSize)
    }

    function dialogAboutToShow() {
        prepare()
    }
    function dialogAccepted() {
        exportSheet()
    }

    function reset() {
        paddingPanel.reset()
        paddingPanel.visible = false
    }

    function buildRequest(base) {
        var request = choices.addTo(base)
        request[sheetPaddingKey] = Qt.size(paddingPanel.finalWidthPadding, paddingPanel.finalHeightPadding)
        request["canvasSize"] = rangeCanvasSize
        return request
    }

    // The request and the errors go to the main window itself (qApp), which
    // writes the sheet.
    function exportSheet() {
        var missing = choices.missingFormat()
        if (missing) {
            qApp.errorEmitted(missing)
            return false
        }
        if (hasError)
            return false
        qApp.exportAsSheet(buildRequest(qApp.createJSONExportData()))
        return true
    }

    Connections {
        target: sheetsOutDialogID.paddingButton
        function onClicked() {
            sheetsOutDialogID.paddingPanel.visible = !sheetsOutDialogID.paddingPanel.visible
        }
    }
}
