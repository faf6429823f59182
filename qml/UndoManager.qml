import QtQuick 2.15

// The document's undo history: a list of commands, each a text and two
// closures, undoMethod and redoMethod. Groups bundle several edits into one
// command. The history has no limit and merges nothing.
Item {
    id: manager

    readonly property bool undoAllowed: history.revision >= 0 && history.commandIndex >= 0
    readonly property bool redoAllowed: history.revision >= 0
                                        && history.commandIndex < history.commandArray.length - 1
    readonly property string undoText: undoAllowed
                                       ? history.commandArray[history.commandIndex].text : ""
    readonly property string redoText: redoAllowed
                                       ? history.commandArray[history.commandIndex + 1].text : ""
    // When false, pushes record nothing. Declared here rather than taken
    // from Item: an Item's enabled follows its parent, and a disabled view
    // must not silently stop the history.
    property bool enabled: true
    // A command recorded outside a group has its redo run when pushed.
    property bool autoCallRedo: true
    // A command pushed inside a group runs when pushed instead of when the
    // group ends.
    property bool autoCallRedoGroup: false
    readonly property bool isCreatingGroup: history.creatingGroup

    // Around every run of a command's undo or redo (also one run as it is
    // pushed): what the command changes can be applied at once when it
    // ends (the frame model appends or removes an import's rows together).
    signal commandStarting()
    signal commandFinished()

    QtObject {
        id: history

        property bool creatingGroup: false
        property string groupText: " "
        // Members of the open group: {undo, redo, ran}.
        property var groupMembers: []
        property var commandArray: []
        property int commandIndex: -1
        // Grows on every change of commandArray, which a var list does not
        // announce by itself.
        property int revision: 0

        function pushCommand(command) {
            pushCommands([command])
        }

        function run(method) {
            manager.commandStarting()
            try {
                method()
            } finally {
                manager.commandFinished()
            }
        }

        // The commands recorded one after another, each its own step; the
        // read-only properties (and all that binds them) follow once, at
        // the end, not once per command.
        function pushCommands(commands) {
            var list = commandArray
            if (!manager.autoCallRedo) {
                // Nothing runs meanwhile: the commands go in at once.
                if (manager.enabled && commands.length > 0) {
                    list.splice(commandIndex + 1)
                    // In pieces: a call takes only so many arguments.
                    for (var start = 0; start < commands.length; start += 8192)
                        Array.prototype.push.apply(list, commands.slice(start, start + 8192))
                    commandIndex = list.length - 1
                    revision++
                }
                return
            }
            var recorded = false
            for (var i = 0; i < commands.length; ++i) {
                if (manager.enabled) {
                    // The index is written once a command is recorded; a
                    // redo run meanwhile sees it where it belongs.
                    if (!recorded)
                        list.splice(commandIndex + 1)
                    list.push(commands[i])
                    recorded = true
                }
                if (manager.autoCallRedo) {
                    if (recorded)
                        commandIndex = list.length - 1
                    run(commands[i].redoMethod)
                }
            }
            if (recorded) {
                commandIndex = list.length - 1
                revision++
            }
        }

        // Records the open group's members as one command, without running
        // them: they ran when they were pushed.
        function recordMembers(members) {
            var saved = manager.autoCallRedo
            manager.autoCallRedo = false
            try {
                manager.pushArray(groupText,
                                  members.map(function(member) { return member.undo }),
                                  members.map(function(member) { return member.redo }))
            } finally {
                manager.autoCallRedo = saved
            }
        }
    }

    function isList(value) {
        return Array.isArray(value)
    }

    function push(text, undoFunction, redoFunction) {
        if (isList(undoFunction) || isList(redoFunction))
            return
        if (!history.creatingGroup) {
            history.pushCommand({ text: text, undoMethod: undoFunction, redoMethod: redoFunction })
            return
        }
        if (!enabled) {
            history.run(redoFunction)
            return
        }
        var member = { undo: undoFunction, redo: redoFunction, ran: autoCallRedoGroup }
        history.groupMembers.push(member)
        if (member.ran)
            history.run(redoFunction)
    }

    // Several commands { text, undoMethod, redoMethod } pushed in order,
    // each its own step, as that many push() calls would; outside a group
    // the history announces its change once.
    function pushEach(commands) {
        if (history.creatingGroup) {
            for (var i = 0; i < commands.length; ++i)
                push(commands[i].text, commands[i].undoMethod, commands[i].redoMethod)
            return
        }
        history.pushCommands(commands.filter(function(command) {
            return !isList(command.undoMethod) && !isList(command.redoMethod)
        }))
    }

    function pushArray(text, undoFunctions, redoFunctions) {
        if (!isList(undoFunctions) || !isList(redoFunctions))
            return
        var undos = undoFunctions.slice()
        var redos = redoFunctions.slice()
        var undoMethod = function() {
            for (var i = undos.length - 1; i >= 0; --i)
                undos[i]()
        }
        var redoMethod = function() {
            for (var i = 0; i < redos.length; ++i)
                redos[i]()
        }
        push(text, undoMethod, redoMethod)
    }

    function beginGroup(text) {
        if (history.creatingGroup) {
            // An open group whose members already ran is in the document:
            // keep it in the history. One whose members have not run is
            // dropped with them.
            var ran = history.groupMembers.filter(function(member) { return member.ran })
            history.creatingGroup = false
            if (ran.length > 0)
                history.recordMembers(ran)
        }
        history.groupMembers = []
        history.groupText = text
        history.creatingGroup = true
    }

    function endGroup() {
        if (!history.creatingGroup)
            throw new Error("Missing Begining Group Call For: " + history.groupText)
        var members = history.groupMembers
        history.groupMembers = []
        history.creatingGroup = false
        var saved = autoCallRedo
        if (autoCallRedoGroup)
            autoCallRedo = false
        try {
            pushArray(history.groupText,
                      members.map(function(member) { return member.undo }),
                      members.map(function(member) { return member.redo }))
        } finally {
            autoCallRedo = saved
        }
    }

    function undo() {
        if (!undoAllowed)
            return
        history.run(history.commandArray[history.commandIndex].undoMethod)
        history.commandIndex--
        history.revision++
    }

    function redo() {
        if (!redoAllowed)
            return
        history.commandIndex++
        history.revision++
        history.run(history.commandArray[history.commandIndex].redoMethod)
    }

    // Empties the history. An open group stays open but loses what it had
    // collected, so its endGroup records only what follows.
    function clear() {
        history.commandIndex = -1
        history.commandArray = []
        history.groupMembers = []
        history.revision++
    }
}
