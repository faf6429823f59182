import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui/views/estimate.js" as Estimate

TestCase {
    name: "ImportEstimate"

    function test_format_data() {
        return [
            { tag: "zero", ms: 0, text: "0ms" },
            { tag: "milliseconds", ms: 999, text: "999ms" },
            { tag: "one second", ms: 1000, text: "1s:0ms" },
            { tag: "example", ms: 4500, text: "4s:500ms" },
            { tag: "minute", ms: 60000, text: "1m:0ms" },
            { tag: "minute and seconds", ms: 61001, text: "1m:1s:1ms" },
            { tag: "hour and seconds", ms: 3605000, text: "1h:5s:0ms" },
            { tag: "hour minutes seconds", ms: 3723004, text: "1h:2m:3s:4ms" },
            { tag: "many hours", ms: 90000000, text: "25h:0ms" },
            { tag: "fraction dropped", ms: 1500.9, text: "1s:500ms" },
            { tag: "negative", ms: -5, text: "0ms" },
            { tag: "not a number", ms: NaN, text: "0ms" }
        ]
    }

    function test_format(data) {
        compare(Estimate.formatEstimate(data.ms), data.text)
    }

    function test_estimate_data() {
        return [
            { tag: "5 files, 2 done in 3000 ms", average: 1500, left: 3, text: "4s:500ms" },
            { tag: "nothing left", average: 1500, left: 0, text: "0ms" },
            { tag: "no time yet", average: 0, left: 10, text: "0ms" }
        ]
    }

    function test_estimate(data) {
        compare(Estimate.estimateText(data.average, data.left), data.text)
    }
}
