import QtQuick 2.15
import QtTest 1.15
import "qrc:/"

// The undo manager: recording, the flag table, groups, both group mends and
// the change notifications of its read-only properties.
TestCase {
    id: testCase
    name: "UndoManager"

    Component {
        id: managerComponent
        UndoManager {
            // What bindings on the manager see.
            property string boundUndoText: undoText
            property string boundRedoText: redoText
            property bool boundUndoAllowed: undoAllowed
            property bool boundRedoAllowed: redoAllowed
            property bool boundCreatingGroup: isCreatingGroup
        }
    }

    property var manager: null
    // Every run closure appends its name here.
    property var log: []

    function init() {
        manager = createTemporaryObject(managerComponent, testCase)
        log = []
    }

    function command(name) {
        return {
            undo: function() { log.push("undo " + name) },
            redo: function() { log.push("redo " + name) }
        }
    }

    function commands(names) {
        return names.map(function(name) {
            var c = command(name)
            return { text: name, undoMethod: c.undo, redoMethod: c.redo }
        })
    }

    function pushNamed(name) {
        var c = command(name)
        manager.push(name, c.undo, c.redo)
    }

    function test_initialState() {
        compare(manager.undoAllowed, false)
        compare(manager.redoAllowed, false)
        compare(manager.undoText, "")
        compare(manager.redoText, "")
        compare(manager.enabled, true)
        compare(manager.autoCallRedo, true)
        compare(manager.autoCallRedoGroup, false)
        compare(manager.isCreatingGroup, false)
    }

    // How enabled, autoCallRedo and autoCallRedoGroup decide when a pushed
    // command runs and whether it is recorded.
    function test_flags_data() {
        return [
            { tag: "plain push", group: false, enabled: true, autoCallRedo: true,
              autoCallRedoGroup: false, atPush: ["redo A"], atEnd: [], undoText: "A" },
            { tag: "plain push without auto redo", group: false, enabled: true,
              autoCallRedo: false, autoCallRedoGroup: false, atPush: [], atEnd: [],
              undoText: "A" },
            { tag: "disabled push", group: false, enabled: false, autoCallRedo: true,
              autoCallRedoGroup: false, atPush: ["redo A"], atEnd: [], undoText: "" },
            { tag: "disabled push without auto redo", group: false, enabled: false,
              autoCallRedo: false, autoCallRedoGroup: false, atPush: [], atEnd: [],
              undoText: "" },
            { tag: "group runs at its end", group: true, enabled: true, autoCallRedo: true,
              autoCallRedoGroup: false, atPush: [], atEnd: ["redo A", "redo B"], undoText: "G" },
            { tag: "group runs at push (import)", group: true, enabled: true,
              autoCallRedo: true, autoCallRedoGroup: true, atPush: ["redo A", "redo B"],
              atEnd: [], undoText: "G" },
            { tag: "group recorded without running (drag)", group: true, enabled: true,
              autoCallRedo: false, autoCallRedoGroup: false, atPush: [], atEnd: [],
              undoText: "G" },
            { tag: "disabled inside a group", group: true, enabled: false, autoCallRedo: true,
              autoCallRedoGroup: false, atPush: ["redo A", "redo B"], atEnd: [],
              undoText: "G" },
        ]
    }

    function test_flags(data) {
        manager.autoCallRedoGroup = data.autoCallRedoGroup
        if (data.group) {
            manager.beginGroup("G")
            manager.enabled = data.enabled
            manager.autoCallRedo = data.autoCallRedo
            pushNamed("A")
            pushNamed("B")
            compare(log, data.atPush, "when pushed")
            log = []
            manager.enabled = true
            manager.endGroup()
            compare(log, data.atEnd, "when the group ends")
        } else {
            manager.enabled = data.enabled
            manager.autoCallRedo = data.autoCallRedo
            pushNamed("A")
            compare(log, data.atPush, "when pushed")
        }
        compare(manager.undoText, data.undoText)
        compare(manager.undoAllowed, data.undoText !== "")
        // endGroup restores autoCallRedo.
        compare(manager.autoCallRedo, data.autoCallRedo)
    }

    function test_newPushDropsUndoneCommands() {
        pushNamed("A")
        pushNamed("B")
        pushNamed("C")
        manager.undo()
        manager.undo()
        compare(manager.redoText, "B")
        pushNamed("D")
        compare(manager.redoAllowed, false)
        compare(manager.redoText, "")
        compare(manager.undoText, "D")
        manager.undo()
        compare(manager.undoText, "A")
        compare(manager.redoText, "D")
    }

    function test_disabledPushKeepsRedo() {
        pushNamed("A")
        pushNamed("B")
        manager.undo()
        manager.enabled = false
        log = []
        pushNamed("X")
        compare(log, ["redo X"])
        manager.enabled = true
        compare(manager.undoText, "A")
        compare(manager.redoText, "B")
        manager.redo()
        compare(manager.undoText, "B")
    }

    function test_undoRedoWhenNotAllowed() {
        manager.undo()
        manager.redo()
        compare(log, [])
        compare(manager.undoText, "")
        compare(manager.redoText, "")
        pushNamed("A")
        manager.redo()
        compare(log, ["redo A"])
        manager.undo()
        manager.undo()
        compare(log, ["redo A", "undo A"])
    }

    function test_endGroupWithoutGroupThrows() {
        var message = ""
        try {
            manager.endGroup()
        } catch (e) {
            message = e.message
        }
        compare(message, "Missing Begining Group Call For:  ")
        manager.beginGroup("Paste")
        manager.endGroup()
        try {
            manager.endGroup("ignored")
        } catch (e) {
            message = e.message
        }
        compare(message, "Missing Begining Group Call For: Paste")
    }

    function test_emptyGroupIsOneCommand() {
        manager.beginGroup("Nothing")
        manager.endGroup()
        compare(manager.undoText, "Nothing")
        manager.undo()
        compare(manager.undoAllowed, false)
        compare(manager.redoText, "Nothing")
    }

    function test_groupOrder() {
        manager.beginGroup("G")
        pushNamed("A")
        pushNamed("B")
        pushNamed("C")
        manager.endGroup()
        compare(log, ["redo A", "redo B", "redo C"])
        log = []
        manager.undo()
        compare(log, ["undo C", "undo B", "undo A"])
        log = []
        manager.redo()
        compare(log, ["redo A", "redo B", "redo C"])
    }

    function test_pushArray() {
        var a = command("A")
        var b = command("B")
        var undos = [a.undo, b.undo]
        var redos = [a.redo, b.redo]
        manager.pushArray("FrameSet", undos, redos)
        compare(log, ["redo A", "redo B"])
        // The lists were copied when pushed.
        undos.length = 0
        redos.push(function() { log.push("late") })
        log = []
        manager.undo()
        compare(log, ["undo B", "undo A"])
        log = []
        manager.redo()
        compare(log, ["redo A", "redo B"])
    }

    function test_wrongArgumentsDoNothing_data() {
        var f = function() { log.push("ran") }
        return [
            { tag: "push with a list", call: function() { manager.push("X", [f], f) } },
            { tag: "push with two lists", call: function() { manager.push("X", [f], [f]) } },
            { tag: "pushArray with a function", call: function() { manager.pushArray("X", f, [f]) } },
            { tag: "pushArray with nothing", call: function() { manager.pushArray("X", [f]) } },
        ]
    }

    function test_wrongArgumentsDoNothing(data) {
        data.call()
        compare(log, [])
        compare(manager.undoAllowed, false)
    }

    // A group begun while another is open: when the open group's members
    // already ran (the import), they are recorded as that group; they must
    // not stay in the document without history.
    function test_beginGroupKeepsGroupThatRan() {
        manager.autoCallRedoGroup = true
        manager.beginGroup("Import Images")
        pushNamed("A")
        pushNamed("B")
        manager.autoCallRedoGroup = false
        manager.beginGroup("Paste")
        compare(log, ["redo A", "redo B"], "the import's members are not run again")
        compare(manager.undoText, "Import Images")
        compare(manager.isCreatingGroup, true)
        pushNamed("P")
        manager.endGroup()
        compare(manager.undoText, "Paste")
        log = []
        manager.undo()
        compare(log, ["undo P"])
        log = []
        manager.undo()
        compare(log, ["undo B", "undo A"])
        compare(manager.undoAllowed, false)
    }

    // ... and a group whose members have not run is dropped with them.
    function test_beginGroupDropsGroupThatDidNotRun() {
        pushNamed("Before")
        manager.beginGroup("Paste")
        pushNamed("A")
        manager.beginGroup("Slice")
        pushNamed("S")
        manager.endGroup()
        compare(log, ["redo Before", "redo S"])
        compare(manager.undoText, "Slice")
        manager.undo()
        compare(manager.undoText, "Before")
    }

    // Only the members that ran are kept when a group mixes both.
    function test_beginGroupKeepsOnlyMembersThatRan() {
        manager.beginGroup("Mixed")
        pushNamed("NotRun")
        manager.autoCallRedoGroup = true
        pushNamed("Ran")
        manager.autoCallRedoGroup = false
        manager.beginGroup("Next")
        manager.endGroup()
        manager.undo()
        compare(manager.undoText, "Mixed")
        log = []
        manager.undo()
        compare(log, ["undo Ran"])
    }

    // clear() while a group is open: the group stays open and forgets what
    // it had, so undoing it later touches only its own later members.
    function test_clearDuringGroup() {
        manager.autoCallRedoGroup = true
        manager.beginGroup("Import Images")
        pushNamed("A")
        manager.clear()
        compare(manager.isCreatingGroup, true)
        compare(manager.undoAllowed, false)
        pushNamed("B")
        manager.endGroup()
        compare(manager.undoText, "Import Images")
        log = []
        manager.undo()
        compare(log, ["undo B"])
        compare(manager.undoAllowed, false)
    }

    function test_clear() {
        pushNamed("A")
        pushNamed("B")
        manager.undo()
        manager.clear()
        compare(manager.undoAllowed, false)
        compare(manager.redoAllowed, false)
        compare(manager.undoText, "")
        compare(manager.redoText, "")
        pushNamed("C")
        compare(manager.undoText, "C")
    }

    // Bindings on the read-only properties follow every change.
    function test_notifications_data() {
        return [
            { tag: "push", steps: function() { pushNamed("A") },
              undoText: "A", redoText: "", undoAllowed: true, redoAllowed: false },
            { tag: "second push", steps: function() { pushNamed("A"); pushNamed("B") },
              undoText: "B", redoText: "", undoAllowed: true, redoAllowed: false },
            { tag: "undo", steps: function() { pushNamed("A"); pushNamed("B"); manager.undo() },
              undoText: "A", redoText: "B", undoAllowed: true, redoAllowed: true },
            { tag: "undo all", steps: function() { pushNamed("A"); manager.undo() },
              undoText: "", redoText: "A", undoAllowed: false, redoAllowed: true },
            { tag: "redo", steps: function() { pushNamed("A"); manager.undo(); manager.redo() },
              undoText: "A", redoText: "", undoAllowed: true, redoAllowed: false },
            { tag: "clear", steps: function() { pushNamed("A"); pushNamed("B"); manager.undo(); manager.clear() },
              undoText: "", redoText: "", undoAllowed: false, redoAllowed: false },
            { tag: "group", steps: function() { manager.beginGroup("G"); pushNamed("A"); manager.endGroup() },
              undoText: "G", redoText: "", undoAllowed: true, redoAllowed: false },
            { tag: "pushArray", steps: function() { manager.pushArray("FrameSet", [], []) },
              undoText: "FrameSet", redoText: "", undoAllowed: true, redoAllowed: false },
            { tag: "pushEach after undo", steps: function() {
                  pushNamed("A"); manager.undo(); manager.pushEach(commands(["B", "C"])) },
              undoText: "C", redoText: "", undoAllowed: true, redoAllowed: false },
        ]
    }

    function test_notifications(data) {
        data.steps()
        compare(manager.boundUndoText, data.undoText)
        compare(manager.boundRedoText, data.redoText)
        compare(manager.boundUndoAllowed, data.undoAllowed)
        compare(manager.boundRedoAllowed, data.redoAllowed)
    }

    // pushEach records each command as its own step, as that many pushes
    // would, in and out of a group and under every flag.
    function test_pushEach_data() {
        return [
            { tag: "plain", group: false, enabled: true, autoCallRedo: true,
              atPush: ["redo A", "redo B", "redo C"], undoTexts: ["C", "B", "A"] },
            { tag: "no auto redo", group: false, enabled: true, autoCallRedo: false,
              atPush: [], undoTexts: ["C", "B", "A"] },
            { tag: "disabled", group: false, enabled: false, autoCallRedo: true,
              atPush: ["redo A", "redo B", "redo C"], undoTexts: [] },
            { tag: "in a group", group: true, enabled: true, autoCallRedo: true,
              atPush: [], undoTexts: ["G"] },
        ]
    }

    function test_pushEach(data) {
        manager.enabled = data.enabled
        manager.autoCallRedo = data.autoCallRedo
        if (data.group)
            manager.beginGroup("G")
        manager.pushEach(commands(["A", "B", "C"]))
        compare(log, data.atPush)
        if (data.group)
            manager.endGroup()
        manager.enabled = true
        var texts = []
        log = []
        while (manager.undoAllowed) {
            texts.push(manager.undoText)
            manager.undo()
        }
        compare(texts, data.undoTexts)
        if (data.undoTexts.length > 0)
            compare(log, ["undo C", "undo B", "undo A"])
    }

    function test_groupNotification() {
        compare(manager.boundCreatingGroup, false)
        manager.beginGroup("G")
        compare(manager.boundCreatingGroup, true)
        manager.endGroup()
        compare(manager.boundCreatingGroup, false)
    }

    // The history does not stop when the item holding it is disabled.
    function test_enabledIsOwnFlag() {
        var holder = createTemporaryQmlObject("import QtQuick 2.15; Item { enabled: false }", testCase)
        manager.parent = holder
        compare(manager.enabled, true)
        pushNamed("A")
        compare(manager.undoText, "A")
    }
}
