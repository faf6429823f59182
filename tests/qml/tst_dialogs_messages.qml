import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import QtQuick.Window 2.15
import "qrc:/ui/dialogs"

Item {
    id: root
    width: 900
    height: 700

    // A main window in the surroundings: the dialogs must not look it up,
    // they follow only the window handed to them.
    property var qApp: lookedUp
    QtObject {
        id: lookedUp
        property bool isdarkMode: true
        property string helpUrl: "file:///looked/up/help.html"
        property QtObject settings: QtObject { property bool highContrast: true }
    }
    QtObject {
        id: handedWindow
        property bool isdarkMode: true
        property string helpUrl: "file:///handed/help.html"
        property QtObject settings: QtObject { property bool highContrast: true }
    }

    ProgressDialog {
        id: progressDialog
    }

    ErrorDialog {
        id: errorDialog
    }

    AboutDialog {
        id: aboutDialog
        linkOpener: function (link) { openedLinks.push(link) }
        property var openedLinks: []
    }

    function findChild(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        var kids = item.children !== undefined ? item.children : []
        for (var i = 0; i < kids.length; ++i) {
            var found = findChild(kids[i], name)
            if (found)
                return found
        }
        if (item.contentItem && item.contentItem !== item) {
            var inContent = findChild(item.contentItem, name)
            if (inContent)
                return inContent
        }
        return null
    }

    TestCase {
        name: "ProgressDialog"
        when: windowShown

        function cleanup() {
            if (progressDialog.visible)
                progressDialog.close()
            tryCompare(progressDialog, "visible", false)
            progressDialog.cancelFunction = null
            progressDialog.progressView.details = ""
        }

        function test_initialState() {
            var fresh = Qt.createQmlObject('import "qrc:/ui/dialogs"; ProgressDialog {}', root)
            compare(fresh.title, "Progress")
            compare(fresh.okEnabled, false)
            compare(fresh.cancelFunction, null)
            compare(fresh.progressView.statusLabel.text, "Progress Title")
            fresh.destroy()
            compare(progressDialog.closePolicy, Popup.NoAutoClose)
            verify(progressDialog.modal)
            compare(progressDialog.width, progressDialog.progressView.width + 100)
            compare(progressDialog.progressView.width, 600)
            compare(progressDialog.progressView.height, 200)
        }

        function test_finished_data() {
            return [
                { tag: "finished(true) closes", close: true, visibleAfter: false },
                { tag: "finished() stays open", close: undefined, visibleAfter: true },
                { tag: "finished(false) stays open", close: false, visibleAfter: true }
            ]
        }

        function test_finished(data) {
            var cancels = 0
            progressDialog.startTask("Task", function () { cancels += 1 })
            progressDialog.open()
            tryCompare(progressDialog, "opened", true)
            compare(progressDialog.okEnabled, false)
            verify(progressDialog.canCancel)
            if (data.close === undefined)
                progressDialog.finished()
            else
                progressDialog.finished(data.close)
            compare(progressDialog.okEnabled, true)
            compare(progressDialog.cancelFunction, null)
            tryCompare(progressDialog, "visible", data.visibleAfter)
            compare(cancels, 0)
        }

        function test_cancelRunsOnceAndClears() {
            var cancels = 0
            progressDialog.startTask("Importing", function () { cancels += 1 })
            progressDialog.open()
            tryCompare(progressDialog, "opened", true)
            var cancelButton = findChild(progressDialog.footer, "progressCancelButton")
            verify(cancelButton)
            verify(cancelButton.enabled)
            mouseClick(cancelButton)
            tryCompare(progressDialog, "visible", false)
            compare(cancels, 1)
            compare(progressDialog.cancelFunction, null)
            verify(!cancelButton.enabled)
            // A second Cancel has nothing to run.
            verify(!progressDialog.cancel())
            compare(cancels, 1)
        }

        // An import's cancel function must not survive into a movie export.
        function test_staleCancel() {
            var importCancels = 0
            progressDialog.startTask("Importing Images Progress", function () { importCancels += 1 })
            progressDialog.open()
            tryCompare(progressDialog, "opened", true)
            progressDialog.finished(true)
            tryCompare(progressDialog, "visible", false)

            progressDialog.startTask("Exporting Movie: ", null)
            progressDialog.open()
            tryCompare(progressDialog, "opened", true)
            var cancelButton = findChild(progressDialog.footer, "progressCancelButton")
            verify(!cancelButton.enabled)
            compare(progressDialog.okEnabled, false)
            progressDialog.cancel()
            compare(importCancels, 0)
        }

        function test_closeClearsCancel() {
            progressDialog.startTask("Task", function () {})
            progressDialog.open()
            tryCompare(progressDialog, "opened", true)
            progressDialog.close()
            tryCompare(progressDialog, "visible", false)
            compare(progressDialog.cancelFunction, null)
        }

        function test_viewPassesValues() {
            var view = progressDialog.progressView
            view.value = 0.25
            compare(view.progressBar.value, 0.25)
            view.indeterminate = true
            verify(view.progressBar.indeterminate)
            view.indeterminate = false
            view.status = "Processing <b>1</b> of 2"
            compare(view.statusLabel.text, "Processing <b>1</b> of 2")
            compare(view.statusLabel.textFormat, Text.PlainText)
            view.details = "a\n"
            view.appendDetails("b\n")
            tryCompare(view.textArea, "text", "a\nb\n")
        }

        function test_detailsBounded() {
            var view = progressDialog.progressView
            var line = ""
            for (var i = 0; i < 99; ++i)
                line += "x"
            line += "\n"
            view.details = ""
            for (var k = 0; k < 3000; ++k)
                view.appendDetails(k + ":" + line)
            verify(view.details.length <= view.maxDetailsLength)
            // A cut keeps the last keptDetailsLength characters, from a line.
            verify(view.keptDetailsLength < view.maxDetailsLength)
            verify(view.details.length > view.keptDetailsLength - 2048)
            // The tail is kept, starting at a line.
            verify(view.details.indexOf("2999:") > 0)
            verify(view.details.indexOf("0:x") !== 0)
            var first = view.details.split("\n")[0]
            verify(/^[0-9]+:x+$/.test(first), first)
            tryCompare(view.textArea, "text", view.details)
        }

        // The text area follows the log through every kind of change: lines
        // appended (taken in by insertion), a log replaced by one that does
        // not begin with it, one cut shorter, and ffmpeg's carriage returns.
        function test_shownTextFollowsDetails_data() {
            return [
                { tag: "appended", steps: ["Processing \n", "+a.png\n", "+b.png\n", "+c.png\n"] },
                { tag: "replaced", steps: ["Importing...\n", "+frame=1\n", "Processing \na\nb\n", "+a\n"] },
                { tag: "shorter", steps: ["a\nb\nc\n", "a\n", "+d\n"] },
                { tag: "emptied", steps: ["a\n", "", "+b\n"] },
                { tag: "carriage returns", steps: ["frame=  1\r", "+frame=  2\r", "+done\n"] }
            ]
        }

        function test_shownTextFollowsDetails(data) {
            var view = progressDialog.progressView
            view.details = ""
            view.flushDetails()
            for (var i = 0; i < data.steps.length; ++i) {
                var step = data.steps[i]
                if (step.charAt(0) === "+")
                    view.appendDetails(step.slice(1))
                else
                    view.details = step
                view.flushDetails()
                compare(view.textArea.text, view.details.replace(/\r/g, "\n"), "step " + i)
            }
            tryCompare(view.textArea, "text", view.details.replace(/\r/g, "\n"))
        }

        function test_autoScrollAfterLayout() {
            var view = progressDialog.progressView
            progressDialog.startTask("Task", null)
            progressDialog.open()
            tryCompare(progressDialog, "opened", true)
            var text = ""
            for (var i = 0; i < 200; ++i)
                text += "line " + i + "\n"
            view.details = text
            var bar = view.scrollView.ScrollBar.vertical
            tryVerify(function () { return bar.size < 1 && bar.position > 0 })
            tryVerify(function () { return Math.abs(bar.position - (1 - bar.size)) < 0.01 })
        }

        // Opening and closing draw the window a few times, not at every swap
        // for the length of a fade: the dialog opens as ffmpeg starts, and a
        // software renderer draws well over a hundred frames a second.
        function test_opensAndClosesWithoutFade() {
            var view = progressDialog.progressView
            view.indeterminate = false
            view.value = 0
            var window = root.Window.window
            var swaps = 0
            var onSwap = function () { ++swaps }
            window.frameSwapped.connect(onSwap)
            progressDialog.open()
            tryCompare(progressDialog, "opened", true)
            wait(400)
            var opening = swaps
            swaps = 0
            progressDialog.close()
            tryCompare(progressDialog, "visible", false)
            wait(400)
            window.frameSwapped.disconnect(onSwap)
            verify(opening <= 6, opening + " frames for the opening")
            verify(swaps <= 6, swaps + " frames for the closing")
        }

        // While only the indeterminate bar changes, the window is drawn once
        // per step of its strip, not at every swap the display allows.
        function test_indeterminateDrawsOncePerStep() {
            var view = progressDialog.progressView
            var bar = view.progressBar
            // No log: its scroll bar, scrolled by an earlier test, would
            // fade out in the middle of the count.
            view.details = ""
            view.flushDetails()
            view.indeterminate = true
            view.value = 0
            progressDialog.startTask("Task", null)
            progressDialog.open()
            tryCompare(progressDialog, "opened", true)
            var strip = findChild(bar.contentItem, "progressBarStrip")
            var fill = findChild(bar.contentItem, "progressBarFill")
            verify(strip)
            verify(fill)
            verify(strip.visible)
            verify(!fill.visible)
            verify(bar.indeterminate)
            verify(bar.stepsPerSecond > 0 && bar.stepsPerSecond <= 30, bar.stepsPerSecond)

            var steps = 0
            var swaps = 0
            var window = root.Window.window
            var onStep = function () { ++steps }
            var onSwap = function () { ++swaps }
            // Counting starts at a step, once the opening has been drawn.
            tryVerify(function () { return !progressDialog.enter || !progressDialog.enter.running })
            var start = strip.x
            tryVerify(function () { return strip.x !== start })
            strip.xChanged.connect(onStep)
            window.frameSwapped.connect(onSwap)
            var startX = strip.x
            tryVerify(function () { return steps >= 6 }, 5000)
            window.frameSwapped.disconnect(onSwap)
            strip.xChanged.disconnect(onStep)
            verify(swaps <= steps + 2, swaps + " frames for " + steps + " steps")
            verify(strip.x !== startX || steps > 0)

            // Determinate: the fill shows the value, the strip stops.
            view.indeterminate = false
            view.value = 0.5
            verify(!strip.visible)
            verify(fill.visible)
            verify(!bar.sweeping)
            compare(fill.width, bar.contentItem.width * 0.5)

            // Hidden, an indeterminate bar does not move either.
            view.indeterminate = true
            verify(bar.sweeping)
            progressDialog.close()
            tryCompare(progressDialog, "visible", false)
            verify(!bar.sweeping)
            view.indeterminate = false
        }
    }

    TestCase {
        name: "ErrorDialog"
        when: windowShown

        function cleanup() {
            errorDialog.close()
        }

        function test_record_data() {
            return [
                { tag: "complete", record: { title: "T", description: "D", suggestion: "S" },
                  title: "T", text: "D\nS" },
                { tag: "no title", record: { description: "D", suggestion: "S" },
                  title: "No Title", text: "D\nS" },
                { tag: "no description", record: { title: "T", suggestion: "S" },
                  title: "T", text: "No Details\nS" },
                { tag: "no suggestion", record: { title: "T", description: "D" },
                  title: "T", text: "D\n " },
                { tag: "empty suggestion", record: { title: "T", description: "D", suggestion: "" },
                  title: "T", text: "D\n" },
                { tag: "empty record", record: {}, title: "No Title", text: "No Details\n " },
                { tag: "not a record", record: "oops", title: "No Title", text: "No Details\n " },
                { tag: "null", record: null, title: "No Title", text: "No Details\n " }
            ]
        }

        function test_record(data) {
            errorDialog.showRecord(data.record)
            compare(errorDialog.errorTitle, data.title)
            compare(errorDialog.errorText, data.text)
        }

        function test_defaultsAndSize() {
            var fresh = Qt.createQmlObject('import "qrc:/ui/dialogs"; ErrorDialog {}', root)
            compare(fresh.errorTitle, "No Title")
            compare(fresh.errorText, "No Details")
            compare(fresh.title, "An Error Has Occured")
            compare(fresh.width, 660)
            compare(fresh.height, 260)
            compare(fresh.minimumWidth, fresh.maximumWidth)
            compare(fresh.minimumHeight, fresh.maximumHeight)
            compare(fresh.modality, Qt.ApplicationModal)
            fresh.destroy()
        }

        // A record arriving while the dialog is open is listed with the one
        // shown; once closed, the next record starts afresh.
        function test_twoRecordsInARow() {
            errorDialog.showRecord({ title: "First", description: "one" })
            errorDialog.show()
            errorDialog.showRecord({ title: "Second", description: "two" })
            compare(errorDialog.errorTitle, "2 Errors Occurred")
            compare(errorDialog.errorText, "First\none\n \n\nSecond\ntwo\n ")
            var titleLabel = findChild(errorDialog.contentItem, "errorTitleLabel")
            compare(titleLabel.text, "2 Errors Occurred")
            errorDialog.close()
            errorDialog.showRecord({ title: "Third", description: "three" })
            compare(errorDialog.errorTitle, "Third")
            compare(errorDialog.errorText, "three\n ")
        }

        function test_markupShownLiterally() {
            errorDialog.showRecord({ title: "<i>x</i>", description: "<b>bold</b> & <a href='x'>y</a>" })
            errorDialog.show()
            var titleLabel = findChild(errorDialog.contentItem, "errorTitleLabel")
            var description = findChild(errorDialog.contentItem, "errorDescriptionLabel")
            compare(titleLabel.textFormat, Text.PlainText)
            compare(description.textFormat, Text.PlainText)
            compare(titleLabel.text, "<i>x</i>")
            compare(description.text, "<b>bold</b> & <a href='x'>y</a>\n ")
            verify(description.hoveredLink === "")
        }

        function test_copy() {
            errorDialog.showRecord({ title: "Copy Title", description: "what happened", suggestion: "try" })
            errorDialog.show()
            var copyButton = findChild(errorDialog.contentItem, "errorCopyButton")
            verify(copyButton)
            mouseClick(copyButton)
            compare(TW.getClipboardText(), "Copy Title\nwhat happened\ntry")
            verify(errorDialog.visible)
        }

        function test_help() {
            var calls = []
            errorDialog.helpMethod = function (box) { calls.push(box) }
            errorDialog.show()
            var helpButton = findChild(errorDialog.contentItem, "errorHelpButton")
            mouseClick(helpButton)
            compare(calls.length, 1)
            compare(calls[0].objectName, "errorButtonBox")
            errorDialog.helpMethod = null
            mouseClick(helpButton)
            compare(calls.length, 1)
        }

        function test_closeButton() {
            errorDialog.show()
            tryCompare(errorDialog, "visible", true)
            var closeButton = findChild(errorDialog.contentItem, "errorCloseButton")
            waitForRendering(closeButton)
            mouseClick(closeButton)
            tryCompare(errorDialog, "visible", false)
        }
    }

    TestCase {
        name: "HandedWindow"
        when: windowShown

        function test_followsHandedWindow_data() {
            return [ { tag: "about", type: "AboutDialog", box: function (d) { return d.footer } },
                     { tag: "error", type: "ErrorDialog",
                       box: function (d) { return findChild(d.contentItem, "errorButtonBox") } },
                     { tag: "progress", type: "ProgressDialog", box: function (d) { return d.footer } },
                     { tag: "slice", type: "SliceAnimDialog", box: function (d) { return d.footer } } ]
        }
        function test_followsHandedWindow(data) {
            var dialog = Qt.createQmlObject('import "qrc:/ui/dialogs"; ' + data.type + ' {}', root)
            verify(dialog, data.type)
            try {
                var box = data.box(dialog)
                verify(box, "button box")
                compare(dialog.appWindow, null)
                compare(box.appWindow, null)
                compare(box.highContrast, false)
                compare(box.darkMode, false)
                if (dialog.dark !== undefined)
                    compare(dialog.dark, false)
                if (dialog.helpAddress !== undefined)
                    compare(dialog.helpAddress, "")

                dialog.appWindow = handedWindow
                compare(box.appWindow, handedWindow)
                compare(box.highContrast, true)
                compare(box.darkMode, true)
                if (dialog.dark !== undefined)
                    compare(dialog.dark, true)
                if (dialog.helpAddress !== undefined)
                    compare(dialog.helpAddress, "file:///handed/help.html")

                handedWindow.isdarkMode = false
                handedWindow.settings.highContrast = false
                compare(box.highContrast, false)
                compare(box.darkMode, false)
                if (dialog.dark !== undefined)
                    compare(dialog.dark, false)
            } finally {
                handedWindow.isdarkMode = true
                handedWindow.settings.highContrast = true
                dialog.destroy()
            }
        }
    }

    TestCase {
        name: "AboutDialog"
        when: windowShown

        function test_versionLine() {
            compare(aboutDialog.versionLine,
                    Qt.application.name + " " + Qt.application.version + "(" + buildVersion + ")")
            aboutDialog.open()
            tryCompare(aboutDialog, "opened", true)
            var name = findChild(aboutDialog.contentItem, "aboutNameLabel")
            compare(name.text, aboutDialog.versionLine)
            compare(name.font.pixelSize, 24)
            verify(name.font.bold)
            aboutDialog.close()
            tryCompare(aboutDialog, "visible", false)
        }

        function test_credits() {
            var credits = aboutDialog.creditsText()
            verify(credits.indexOf(Qt.application.organization) >= 0)
            verify(credits.indexOf("Qt libraries") >= 0)
            verify(credits.indexOf("FreeImage") >= 0)
            verify(credits.indexOf("separate program") >= 0)
            verify(credits.indexOf("GPL") >= 0)
            // No claim that ffmpeg is linked in under the LGPL.
            verify(credits.indexOf("LGPL version 2.1") < 0)
        }

        function test_titleSetByOwner() {
            aboutDialog.title = "About " + Qt.application.name
            compare(aboutDialog.title, "About " + Qt.application.name)
        }
    }
}
