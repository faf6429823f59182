.pragma library

// Time left of a paced import as the progress line shows it: hours, minutes
// and seconds only when not 0, milliseconds always ("1h:5s:0ms", "4s:500ms",
// "0ms").
function formatEstimate(milliseconds) {
    var t = Math.floor(Number(milliseconds))
    if (!isFinite(t) || t < 0)
        t = 0
    var ms = t % 1000
    var totalSeconds = Math.floor(t / 1000)
    var hours = Math.floor(totalSeconds / 3600)
    var minutes = Math.floor(totalSeconds / 60) % 60
    var seconds = totalSeconds % 60
    var text = ""
    if (hours !== 0)
        text += hours + "h:"
    if (minutes !== 0)
        text += minutes + "m:"
    if (seconds !== 0)
        text += seconds + "s:"
    return text + ms + "ms"
}

// The estimate for `left` files at `averageTime` milliseconds each.
function estimateText(averageTime, left) {
    return formatEstimate(Math.max(0, averageTime) * Math.max(0, left))
}
