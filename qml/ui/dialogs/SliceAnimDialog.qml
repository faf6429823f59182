import QtQuick 2.15
import QtQuick.Controls 2.15
import "../custom"

// Cuts one frame's whole source image into Rows x Columns equal slices. The
// dialog knows nothing of the document: the grid hands it three callbacks.
Dialog {
    id: sliceDialog
    objectName: "sliceDialog"
    title: qsTr("Slice Frame")

    property alias animControls: form
    // The fields' editors are built once their page shows (0 before).
    readonly property int rows: form.sliceFields.leftField.first.spinBox
                                ? form.sliceFields.leftField.first.spinBox.value : 0
    readonly property int columns: form.sliceFields.rightField.first.spinBox
                                   ? form.sliceFields.rightField.first.spinBox.value : 0
    property var preSliceFunction: null
    property var sliceFunction: null
    property var postSliceFunction: null
    // The main window, whose theme the buttons follow.
    property var appWindow: null
    property url imageSource: ""
    property string imageProvider: "image://twImageProvider/"
    // The source image's size as the controller reads it, (0, 0) when unknown.
    property size imageSize: Qt.size(0, 0)
    // Slicing into more pieces than this is refused.
    readonly property int maxSlices: 4096
    readonly property int sliceCount: rows * columns
    readonly property bool sizeKnown: imageSize.width > 0 && imageSize.height > 0
    readonly property bool pictureReady: form.picture.status === Image.Ready

    // Why OK is disabled, "" when it is enabled.
    readonly property string sliceProblem: {
        if (!sizeKnown)
            return qsTr("The size of this image is not known")
        if (!pictureReady)
            return form.picture.status === Image.Loading ? qsTr("Loading the image")
                                                         : qsTr("The image could not be shown")
        if (rows < 1 || rows > imageSize.height)
            return qsTr("Rows must be between 1 and %1").arg(imageSize.height)
        if (columns < 1 || columns > imageSize.width)
            return qsTr("Columns must be between 1 and %1").arg(imageSize.width)
        if (sliceCount > maxSlices)
            return qsTr("%1 slices is too many: at most %2 can be made").arg(sliceCount).arg(maxSlices)
        return ""
    }
    readonly property bool canSlice: sliceProblem === ""

    focus: true
    modal: true
    anchors.centerIn: Overlay.overlay
    // Closed by its buttons only.
    closePolicy: Popup.NoAutoClose

    contentItem: SliceAnimDialogForm {
        id: form
        countLabel.text: sliceDialog.sliceProblem !== "" ? sliceDialog.sliceProblem : sliceDialog.sizeText()
        countLabel.color: sliceDialog.sliceProblem !== "" ? "#ff0000" : sliceFields.groupLabel.color
        gridLines.row: sliceDialog.rows
        gridLines.col: sliceDialog.columns
        sliceFields.leftField.max: sliceDialog.imageSize.height
        sliceFields.rightField.max: sliceDialog.imageSize.width
    }

    function sizeText() {
        return qsTr("%1 slices of %2 x %3").arg(sliceCount)
            .arg(+(imageSize.width / Math.max(1, columns)).toFixed(2))
            .arg(+(imageSize.height / Math.max(1, rows)).toFixed(2))
    }

    footer: TWDialogButtonBox {
        appWindow: sliceDialog.appWindow
        Button {
            id: okButton
            objectName: "sliceOkButton"
            text: qsTr("OK")
            enabled: sliceDialog.canSlice
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "sliceCancelButton"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }

    function updateImageSource() {
        var source = imageSource.toString()
        form.picture.source = source === "" ? "" : imageProvider + source
        var size = source === "" ? Qt.size(0, 0) : TW.imageSize(imageSource)
        imageSize = (size && size.width > 0 && size.height > 0) ? Qt.size(size.width, size.height)
                                                                : Qt.size(0, 0)
    }

    // The slice rectangles of an image of width x height cut into r rows
    // and c columns, row by row, left to right.
    function sliceRects(width, height, r, c) {
        var rects = []
        var frameWidth = width / c
        var frameHeight = height / r
        for (var index = 0; index < r * c; ++index) {
            var column = index % c
            var row = Math.floor(index / c)
            rects.push(Qt.rect(column * frameWidth, row * frameHeight, frameWidth, frameHeight))
        }
        return rects
    }

    // Makes the slices; returns how many were made (0 when slicing is not
    // possible, and then no callback runs).
    function slice() {
        form.forceActiveFocus()
        if (!canSlice || !sliceFunction)
            return 0
        var rects = sliceRects(imageSize.width, imageSize.height, rows, columns)
        if (preSliceFunction)
            preSliceFunction()
        var source = imageSource.toString()
        for (var i = 0; i < rects.length; ++i)
            sliceFunction([source], [rects[i]])
        if (postSliceFunction)
            postSliceFunction()
        return rects.length
    }

    onImageSourceChanged: updateImageSource()
    onImageProviderChanged: updateImageSource()
    onAccepted: slice()

    Connections {
        target: form.sliceFields
        function onLeftEditingFinished() {
            form.sliceFields.leftField.text = form.sliceFields.leftField.newValue
        }
        function onRightEditingFinished() {
            form.sliceFields.rightField.text = form.sliceFields.rightField.newValue
        }
    }
}
