import QtQuick 2.15
import QtQuick.Controls 2.15

// Status line, progress bar and a scrolling details log. The log keeps only
// its tail (at most maxDetailsLength characters) so a long ffmpeg run or an
// import of thousands of files cannot grow it without end.
ProgressWithTextViewForm {
    id: view

    property real value: 0
    property bool indeterminate: false
    property string details: ""
    // Passed on to the status label at each change; task code may also set
    // the label's text directly.
    property string status: ""
    property bool autoScroll: true
    // What the text area lays out and draws grows with the log, and an
    // import's still images arrive as one line without breaks: with 200 KiB
    // of log an import of 20000 files passed ten times fewer files a second
    // than with 16 KiB.
    property int maxDetailsLength: 16 * 1024

    progressBar.value: value
    progressBar.indeterminate: indeterminate
    onStatusChanged: statusLabel.text = status

    // How often, at most, the text area takes the details: laying out a long
    // log again for every appended line would stall the window.
    property int refreshInterval: 250

    onDetailsChanged: {
        // Cut to three quarters, so that the text area takes the whole log
        // again only once per quarter appended, not at every append.
        if (details.length > maxDetailsLength) {
            details = trimmedDetails(details, Math.floor(maxDetailsLength * 3 / 4))
            return
        }
        // The first change after a quiet spell shows at once (on the next
        // pass); later ones wait for the refresh timer.
        if (refreshTimer.running) {
            refreshTimer.pending = true
        } else {
            Qt.callLater(showDetails)
            refreshTimer.start()
        }
    }

    Timer {
        id: refreshTimer
        property bool pending: false
        interval: view.refreshInterval
        onTriggered: {
            if (pending) {
                pending = false
                view.showDetails()
                restart()
            }
        }
    }

    // What the text area holds: a log that only grew is appended to it, so
    // the text area lays out the new lines alone, not the whole log again.
    property string shownDetails: ""

    function showDetails() {
        if (shownDetails !== details || textArea.length !== shownDetails.length) {
            if (shownDetails.length > 0 && textArea.length === shownDetails.length
                    && details.length > shownDetails.length && details.startsWith(shownDetails))
                textArea.insert(textArea.length, details.slice(shownDetails.length))
            else
                textArea.text = details
            shownDetails = details
        }
        if (autoScroll)
            Qt.callLater(scrollToEnd)
    }

    // The last length characters, started at a line when one begins near
    // the cut.
    function trimmedDetails(text, length) {
        var tail = text.slice(text.length - length)
        var lineStart = tail.indexOf("\n")
        if (lineStart >= 0 && lineStart < 1024)
            tail = tail.slice(lineStart + 1)
        return tail
    }

    function appendDetails(text) {
        details = details + String(text)
    }

    // The text area shows the details now (they follow on the next pass
    // otherwise).
    function flushDetails() {
        showDetails()
    }

    function scrollToEnd() {
        var bar = scrollView.ScrollBar.vertical
        if (bar)
            bar.position = Math.max(0, 1.0 - bar.size)
    }
}
