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

    // The sheet written is the document's canvas plus the padding, whatever
    // the range (the first exported frame takes the top-left cell): the
    // padding's offsets and the size check are worked out on that canvas,
    // which the request carries unchanged.
    onCanvasSizeChanged: paddingPanel.setCavaseSize(canvasSize)

    // canvas: the document's canvas size.
    function prepare(canvas) {
        choices.takeImageFormats()
        choices.takeRange(frameCount)
        canvasGiven = canvas !== undefined
        if (canvasGiven)
            canvasSize = canvas
        else if (frameModel)
            canvasSize = frameModel.canvasSize
        paddingPanel.setCavaseSize(canvasSize)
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
