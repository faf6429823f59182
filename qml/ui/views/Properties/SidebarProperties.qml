import QtQuick 2.15

// The sidebar's property rows: rows and columns, canvas size, the Custom
// Size and Keep Power of Two switches, and the cell size of the frame grid
// `canvas`. Row state (read-only and enable flags) lives in the descriptor
// model, so it survives delegates being destroyed when scrolled away.
PropertiesView {
    id: sidebarProperties
    objectName: "sidebarProperties"

    readonly property int checkBoxRow: 2
    readonly property int frameSizeRow: 3

    secondModel: canvas ? canvas.viewModel : null
    model: ListModel {
        id: descriptorModel
        dynamicRoles: true
    }

    function fillDescriptors() {
        descriptorModel.clear()
        descriptorModel.append({
            "revision": 0, "group": qsTr("Canvas Properties"),
            "labelLeft": qsTr("Rows"), "leftLabelBold": false,
            "leftFieldText": "twSM:rows", "leftFieldReadOnly": true,
            "leftFieldMin": 1, "leftFieldMax": "twSM:count",
            "labelRight": qsTr("Columns"), "rightLabelBold": false,
            "rightFieldText": "twSM:columns", "rightFieldType": BasePropertie.Spin,
            "rightFieldMin": "twSM:validColumnsMin", "rightFieldMax": "twSM:validColumnsMax",
            "leftFieldEndable": true, "rightFieldEndable": true
        })
        descriptorModel.append({
            "revision": 0, "group": qsTr("Size"),
            "labelLeft": qsTr("Width"), "leftFieldText": "twSM:canvasSize.width", "leftFieldReadOnly": true,
            "labelRight": qsTr("Height"), "rightFieldText": "twSM:canvasSize.height", "rightFieldReadOnly": true,
            "leftFieldEndable": true, "rightFieldEndable": true
        })
        descriptorModel.append({
            "revision": 0, "group": qsTr("Frame Size"),
            "labelLeft": qsTr("Custom Size"), "leftFieldBool": "twSM:overideLargestFrameSize",
            "leftFieldType": BasePropertie.CheckBox,
            "labelRight": qsTr("Keep Power of Two"), "rightFieldBool": "twSM:powerOftwo",
            "rightFieldType": BasePropertie.CheckBox,
            "leftFieldEndable": false, "rightFieldEndable": false
        })
        descriptorModel.append({
            "revision": 0, "group": "",
            "labelLeft": qsTr("Width"), "leftFieldText": "twSM:cellWidth", "leftFieldReadOnly": true,
            "labelRight": qsTr("Height"), "rightFieldText": "twSM:cellHeight", "rightFieldReadOnly": true,
            "leftFieldEndable": true, "rightFieldEndable": true
        })
    }

    // The frame count changed: the switches are usable only with frames.
    function frameCountChanged() {
        var hasFrames = secondModel ? secondModel.count > 0 : false
        setRowValue(checkBoxRow, "leftFieldEndable", hasFrames)
        setRowValue(checkBoxRow, "rightFieldEndable", hasFrames)
    }

    // The frame model reported a change: the cell size is editable only
    // with Custom Size on.
    function modelUpdated() {
        if (!secondModel)
            return
        if (secondModel.overideLargestFrameSize) {
            setRowValue(frameSizeRow, "leftFieldReadOnly", false)
            setRowValue(frameSizeRow, "rightFieldReadOnly", false)
        } else {
            updateItem(frameSizeRow)
            setRowValue(frameSizeRow, "leftFieldReadOnly", true)
            setRowValue(frameSizeRow, "rightFieldReadOnly", true)
        }
        if (secondModel.powerOftwo)
            updateItem(frameSizeRow)
    }

    Component.onCompleted: {
        fillDescriptors()
        frameCountChanged()
        modelUpdated()
    }

    Connections {
        target: sidebarProperties.canvas
        ignoreUnknownSignals: true
        function onViewModelCount() {
            sidebarProperties.frameCountChanged()
        }
        function onViewModelUpdated() {
            sidebarProperties.modelUpdated()
        }
    }
}
