import QtQuick 2.15
import QtTest 1.15
import QuickFuture 1.0

TestCase {
    name: "QuickFuture"

    function watch(future) {
        var record = { calls: 0, value: null, afterReturn: true, returned: false }
        Future.onFinished(future, function(value) {
            record.calls += 1
            record.value = value
            record.afterReturn = record.afterReturn && record.returned
        })
        record.returned = true
        return record
    }

    function test_result() {
        var record = watch(source.finishedWithResult([1, "two", "file:///x.png"]))
        compare(record.calls, 0)
        tryVerify(function() { return record.calls > 0 })
        compare(record.calls, 1)
        verify(record.afterReturn)
        compare(record.value, [1, "two", "file:///x.png"])
        verify(Array.isArray(record.value))
    }

    function test_resultThroughListSpelling() {
        var record = watch(source.finishedWithResultAsList(["a", 2]))
        tryVerify(function() { return record.calls > 0 })
        compare(record.calls, 1)
        verify(record.afterReturn)
        compare(record.value, ["a", 2])
    }

    function test_noResult() {
        var record = watch(source.finishedWithoutResult())
        compare(record.calls, 0)
        tryVerify(function() { return record.calls > 0 })
        compare(record.calls, 1)
        verify(record.afterReturn)
        compare(typeof record.value, "undefined")
    }

    function test_pendingThenFinished() {
        var record = watch(source.pending())
        wait(0)
        compare(record.calls, 0)
        source.finishPending(["late"])
        compare(record.calls, 0)
        tryVerify(function() { return record.calls > 0 })
        compare(record.calls, 1)
        compare(record.value, ["late"])
    }

    function test_cancelledNeverCalls() {
        var cancelled = watch(source.cancelledUnfinished())
        // Events are delivered in order: once a later finished future's
        // callback has run, the cancelled one's would have too.
        var later = watch(source.finishedWithResult([2]))
        tryVerify(function() { return later.calls > 0 })
        wait(0)
        compare(cancelled.calls, 0)
    }

    function test_notAFuture() {
        ignoreWarning(/^Future.onFinished: .* is not a registered future type$/)
        var record = watch(source.notAFuture())
        var later = watch(source.finishedWithResult([3]))
        tryVerify(function() { return later.calls > 0 })
        compare(record.calls, 0)
    }
}
