import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtTest 1.15
import "qrc:/"
import "qrc:/ui/views/Properties"

// The properties sidebar over a real frame model and undo manager. The
// `grid` item stands in for the frame grid: it relays the model's changes
// as the grid's signals and takes the focus back after an edit.
Item {
    id: top
    width: 400
    height: 700

    property var qApp: fakeApp

    QtObject {
        id: fakeApp
        signal errorEmitted(var error)
    }

    UndoManager {
        id: undo
    }

    FocusScope {
        id: grid
        width: 100
        height: 100
        x: 300
        focus: true
        property alias viewModel: frameModel
        signal viewModelCount()
        signal viewModelUpdated()

        ImageTileModel {
            id: frameModel
            undoStack: undo
            onCountChanged: grid.viewModelCount()
            onModelChanged: grid.viewModelUpdated()
        }
    }

    SidebarProperties {
        id: sidebar
        width: 240
        height: 600
        canvas: grid
    }

    SignalSpy { id: errorSpy; target: fakeApp; signalName: "errorEmitted" }

    Component {
        id: checkField
        BaseTextFeildPropertie {
            type: BasePropertie.CheckBox
        }
    }

    TestCase {
        name: "Sidebar"
        when: windowShown

        function addFrames(n, w, h) {
            var urls = [], rects = []
            for (var i = 0; i < n; ++i) {
                urls.push("file:///frames/f" + i + ".png")
                rects.push(Qt.rect(0, 0, w || 100, h || 60))
            }
            undo.beginGroup("Test Frames")
            frameModel.addImagesWithRect(urls, -1, rects)
            undo.endGroup()
        }

        function row(index) {
            var item = sidebar.propertyList.itemAtIndex(index)
            verify(item, "row " + index + " is shown")
            return item
        }
        function columnsSpin() {
            return row(0).rightField.first.spinBox
        }

        function init() {
            errorSpy.clear()
            frameModel.resetToDefaults()
            undo.clear()
            grid.forceActiveFocus()
            waitForRendering(sidebar)
        }

        function test_enableAndRange_data() {
            return [
                { tag: "empty", frames: 0, pot: false, rows: "0", columns: "0", from: 0, to: 0,
                  spin: false, boxes: false, width: "0", height: "0" },
                { tag: "one frame", frames: 1, pot: false, rows: "1", columns: "1", from: 1, to: 1,
                  spin: false, boxes: true, width: "100", height: "60" },
                { tag: "three frames", frames: 3, pot: false, rows: "3", columns: "1", from: 1, to: 3,
                  spin: true, boxes: true, width: "100", height: "180" },
                { tag: "five with Keep Power of Two", frames: 5, pot: true, rows: "2", columns: "4", from: 4,
                  to: 4, spin: false, boxes: true, width: "512", height: "128" }
            ]
        }
        function test_enableAndRange(data) {
            if (data.frames > 0)
                addFrames(data.frames)
            if (data.pot)
                verify(frameModel.setPowerOfTwo(true))
            compare(row(0).leftField.first.valueLabel.text, data.rows)
            compare(columnsSpin().value, Number(data.columns))
            compare(columnsSpin().from, data.from)
            compare(columnsSpin().to, data.to)
            compare(columnsSpin().enabled, data.spin, "Columns enabled")
            compare(row(1).leftField.first.valueLabel.text, data.width)
            compare(row(1).rightField.first.valueLabel.text, data.height)
            compare(row(2).leftField.first.checkBox.enabled, data.boxes, "Custom Size enabled")
            compare(row(2).rightField.first.checkBox.enabled, data.boxes, "Keep Power of Two enabled")
            compare(row(2).rightField.first.checkBox.checked, data.pot)
        }

        // Values the model refuses are shown as the model has them again.
        function test_refusedCellSizeWrittenBack_data() {
            return [
                { tag: "letters", value: "abc" },
                { tag: "empty", value: "" },
                { tag: "zero", value: "0" },
                { tag: "negative", value: "-5" },
                { tag: "below the largest frame", value: "50" }
            ]
        }
        function test_refusedCellSizeWrittenBack(data) {
            addFrames(2, 100, 60)
            frameModel.overideLargestFrameSize = true
            var field = row(3).leftField.first
            compare(field.stack.currentIndex, 0, "an editable text field")
            var before = frameModel.cellWidth
            compare(before, 100)
            field.textField.text = data.value
            field.updateText(data.value)
            compare(frameModel.cellWidth, before, "model unchanged")
            compare(field.textField.text, String(before), "field shows the model's width")
            verify(isFinite(frameModel.canvasSize.width))
        }

        function test_acceptedCellSizeTyped() {
            addFrames(2, 100, 60)
            frameModel.overideLargestFrameSize = true
            var field = row(3).leftField.first
            field.textField.forceActiveFocus()
            field.textField.selectAll()
            keyClick(Qt.Key_Delete)
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_0)
            keyClick(Qt.Key_Return)
            compare(frameModel.cellWidth, 120)
            verify(grid.activeFocus, "the grid has the focus again")
        }

        function test_typedLettersNeverReachTheModel() {
            addFrames(2, 100, 60)
            frameModel.overideLargestFrameSize = true
            var field = row(3).leftField.first
            field.textField.forceActiveFocus()
            field.textField.selectAll()
            keyClick(Qt.Key_Delete)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return)
            grid.forceActiveFocus()
            compare(frameModel.cellWidth, 100)
            compare(field.textField.text, "100")
        }

        function test_invalidColumnWrittenBack() {
            addFrames(5)
            verify(frameModel.setPowerOfTwo(true))
            compare(frameModel.columns, 4)
            var pair = row(0)
            sidebar.dispatchEdit(pair, PairPropertie.Right, "twSM:columns", "3")
            compare(errorSpy.count, 1)
            compare(errorSpy.signalArguments[0][0].title, "Invaild Column From Keep Power")
            compare(frameModel.columns, 4)
            compare(columnsSpin().value, 4)
            sidebar.dispatchEdit(pair, PairPropertie.Right, "twSM:columns", "abc")
            compare(frameModel.columns, 4)
            compare(columnsSpin().value, 4)
        }

        // Stepping under Keep Power of Two snaps in the step's direction.
        function test_steppingWithPowerOfTwo_data() {
            return [
                { tag: "2 up gives 4", start: 2, key: Qt.Key_Up, result: 4 },
                { tag: "4 down gives 2", start: 4, key: Qt.Key_Down, result: 2 }
            ]
        }
        function test_steppingWithPowerOfTwo(data) {
            addFrames(8)
            verify(frameModel.setPowerOfTwo(true))
            verify(frameModel.setColumns(data.start))
            compare(columnsSpin().value, data.start)
            columnsSpin().forceActiveFocus()
            keyClick(data.key)
            compare(frameModel.columns, data.result)
            compare(columnsSpin().value, data.result)
            compare(undo.undoText, "Set Columns To " + data.result)
            verify(grid.activeFocus)
        }

        // A count typed into Columns is taken on Enter and on leaving the
        // field; one out of the field's range is not taken as typed.
        function test_columnsTyped_data() {
            return [
                { tag: "Enter", text: "4", leave: false, result: 4 },
                { tag: "Return", text: "2", leave: false, result: 2, key: Qt.Key_Return },
                { tag: "focus leaving", text: "4", leave: true, result: 4 },
                { tag: "above the range is held to it", text: "9", leave: false, result: 8 },
                { tag: "letters", text: "x", leave: false, result: 1, refused: true }
            ]
        }
        function test_columnsTyped(data) {
            addFrames(8)
            compare(frameModel.columns, 1)
            var spin = columnsSpin()
            spin.forceActiveFocus()
            spin.contentItem.selectAll()
            keyClick(Qt.Key_Delete)
            for (var i = 0; i < data.text.length; ++i)
                keyClick(data.text.charAt(i))
            if (data.leave)
                grid.forceActiveFocus()
            else
                keyClick(data.key || Qt.Key_Enter)
            compare(frameModel.columns, data.result)
            compare(spin.value, data.result)
            if (!data.refused)
                verify(grid.activeFocus, "the grid has the focus again")
            grid.forceActiveFocus()
            compare(spin.value, frameModel.columns)
        }

        // Changes that come from the model are shown, never sent back.
        function test_echoRecordsNothing() {
            addFrames(3)
            columnsSpin().forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(frameModel.columns, 2)
            compare(undo.undoText, "Set Columns To 2")
            undo.undo()
            compare(frameModel.columns, 1)
            compare(columnsSpin().value, 1)
            compare(undo.undoText, "Test Frames", "no command recorded by the echo")
            verify(undo.redoAllowed, "the undone step can still be redone")
        }

        // Fewer frames than columns: the Columns field still shows the
        // columns the grid lays out, and showing them records nothing.
        function test_deleteBelowColumnsRecordsNothing() {
            addFrames(8)
            verify(frameModel.setColumns(8))
            compare(columnsSpin().value, 8)
            frameModel.deleteImages([5, 6, 7])
            compare(frameModel.count, 5)
            compare(frameModel.columns, 8)
            compare(columnsSpin().value, 8)
            compare(columnsSpin().to, 8)
            compare(undo.undoText, "Remove")
            undo.undo()
            undo.undo()
            undo.undo()
            compare(undo.undoText, "Set Columns To 8", "only the deletions were recorded")
        }

        // A field builds only the editor of the page it shows; another is
        // built when its page first shows, with the field's value.
        function test_editorsBuiltWhenShown() {
            addFrames(2, 100, 60)
            frameModel.overideLargestFrameSize = false
            var width = row(3).leftField.first
            compare(width.stack.currentIndex, 1, "a label")
            compare(width.spinBox, null)
            compare(width.checkBox, null)
            var columns = row(0).rightField.first
            verify(columns.spinBox !== null)
            compare(columns.textField, null)
            compare(columns.checkBox, null)
            var customSize = row(2).leftField.first
            verify(customSize.checkBox !== null)
            compare(customSize.spinBox, null)
            frameModel.overideLargestFrameSize = true
            compare(width.stack.currentIndex, 0, "a text field")
            verify(width.textField !== null)
            compare(width.textField.text, "100")
            compare(width.textField.validator.top, 65535)
            frameModel.overideLargestFrameSize = false
            compare(width.stack.currentIndex, 1)
            verify(width.textField !== null, "kept once built")
        }

        // A check box is built showing its field's value and state at once:
        // it does not play the style's transition to them on screen.
        function test_checkBoxBuiltWithItsState_data() {
            return [
                { tag: "checked, disabled", value: true, enabled: false },
                { tag: "unchecked, enabled", value: false, enabled: true },
                { tag: "checked, enabled", value: true, enabled: true }
            ]
        }
        function test_checkBoxBuiltWithItsState(data) {
            var field = createTemporaryObject(checkField, top, { valueBool: data.value, fieldEnabled: data.enabled })
            var box = field.checkBox
            verify(box !== null, "the check box page is built")
            compare(box.checked, data.value)
            compare(box.enabled, data.enabled)
            var indicator = box.indicator
            compare(indicator.border.width, data.value ? indicator.width / 2 : 2, "the mark's width")
            var color = !data.enabled ? box.Material.hintTextColor
                                      : data.value ? box.Material.accentColor : box.Material.secondaryTextColor
            compare(String(indicator.border.color), String(color), "the mark's colour")
        }

        function test_customSizeSwitchesPage() {
            addFrames(2, 100, 60)
            var width = row(3).leftField.first
            compare(width.stack.currentIndex, 1, "a label")
            var customSize = row(2).leftField.first.checkBox
            mouseClick(customSize)
            verify(frameModel.overideLargestFrameSize)
            compare(width.stack.currentIndex, 0, "a text field")
            compare(width.textField.text, "100")
            verify(grid.activeFocus, "the grid has the focus after the click")
            mouseClick(customSize)
            verify(!frameModel.overideLargestFrameSize)
            compare(width.stack.currentIndex, 1)
            compare(width.valueLabel.text, "100")
        }

        function test_parseLabel_data() {
            return [
                { tag: "model property", value: "twSM:columns", expected: 3 },
                { tag: "model path", value: "twSM:canvasSize.width", expected: 300 },
                { tag: "grid property", value: "twCA:width", expected: 100 },
                { tag: "missing property", value: "twSM:noSuchThing", expected: "" },
                { tag: "path through nothing", value: "twSM:noSuchThing.width", expected: "" },
                { tag: "other prefix", value: "abc:columns", expected: "abc:columns" },
                { tag: "no colon", value: "Columns", expected: "Columns" },
                { tag: "code is not run", value: "twSM:constructor.constructor('return 1')()", expected: "" },
                { tag: "number", value: 7, expected: 7 },
                { tag: "bool", value: true, expected: true }
            ]
        }
        function test_parseLabel(data) {
            addFrames(3)
            verify(frameModel.setColumns(3))
            compare(sidebar.parseLabel(data.value), data.expected)
        }

        // Row state lives in the descriptors: a row rebuilt by the list
        // keeps it.
        function test_rowStateSurvivesDelegates() {
            addFrames(2, 100, 60)
            frameModel.overideLargestFrameSize = true
            compare(sidebar.model.get(3).leftFieldReadOnly, false)
            sidebar.height = 40
            sidebar.propertyList.positionViewAtEnd()
            sidebar.propertyList.positionViewAtBeginning()
            sidebar.height = 600
            waitForRendering(sidebar)
            compare(row(3).leftField.first.stack.currentIndex, 0)
            var before = sidebar.model.get(3).revision
            sidebar.updateItem(3)
            compare(sidebar.model.get(3).revision, before + 1)
            frameModel.overideLargestFrameSize = false
            compare(row(3).leftField.first.valueLabel.text, "100", "bindings still follow the model")
        }
    }
}
