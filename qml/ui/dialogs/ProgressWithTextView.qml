import QtQuick 2.15
import QtQuick.Controls 2.15

// Status line, progress bar and a scrolling details log. The log keeps only
// its tail (at most maxDetailsLength characters) so a long ffmpeg run or an
// import of thousands of frames cannot grow it without end.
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
    // of log an import of 20000 files passed many times fewer files a second
    // than with 16 KiB.
    property int maxDetailsLength: 16 * 1024
    // What a log grown past maxDetailsLength is cut down to. The text area
    // lays out its whole text again when lines leave its head, so the log is
    // cut well below the limit: it then grows by appends alone (each laying
    // out only the new lines) for a long while before the next cut.
    property int keptDetailsLength: maxDetailsLength / 2

    progressBar.value: value
    progressBar.indeterminate: indeterminate
    onStatusChanged: statusLabel.text = status

    // How often, at most, the text area takes the details: laying out a long
    // log again for every appended line would stall the window. Even a few
    // appended lines cost the more the longer the text already shown (the
    // text area's scene-graph update grows with its whole text), so a long
    // log is shown less often: after refreshMsPerKilobyte for each kilobyte
    // of it, when that is longer than refreshInterval. An import of
    // thousands of files then spends a bounded share of its time on its log.
    property int refreshInterval: 250
    property real refreshMsPerKilobyte: 10

    function refreshDelay() {
        return Math.max(refreshInterval, Math.round(details.length / 1024 * refreshMsPerKilobyte))
    }

    onDetailsChanged: {
        if (details.length > maxDetailsLength) {
            details = trimmedDetails(details)
            return
        }
        // The first change after a quiet spell shows at once (on the next
        // pass); later ones wait for the refresh timer.
        if (refreshTimer.running) {
            refreshTimer.pending = true
        } else {
            Qt.callLater(showDetails)
            refreshTimer.interval = refreshDelay()
            refreshTimer.start()
        }
    }

    Timer {
        id: refreshTimer
        property bool pending: false
        // Set as the timer starts: a binding would restart it at every
        // change of the log, and a log that keeps growing would never show.
        interval: 250
        onTriggered: {
            if (pending) {
                pending = false
                view.showDetails()
                interval = view.refreshDelay()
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

    // The last keptDetailsLength characters, started at a line when one
    // begins near the cut.
    function trimmedDetails(text) {
        var tail = text.slice(text.length - Math.min(keptDetailsLength, maxDetailsLength))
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
