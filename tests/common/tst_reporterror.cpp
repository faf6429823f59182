#include "common/errorcapture.h"
#include "common/reporterror.h"
#include "errorrecords.h"

#include <QtConcurrent>
#include <QtTest>

// The error path below the controller: records go to this thread's
// innermost capture, else to the sink; no controller is linked in here.
class TestReportError : public QObject
{
    Q_OBJECT

private slots:
    void recordGoesToTheSink()
    {
        ErrorSinkRecorder sink;
        Tilewright::reportError(QStringLiteral("A title"), QStringLiteral("A description"));
        QCOMPARE(sink.count(), 1);
        const QVariantMap expected{{QStringLiteral("title"), QStringLiteral("A title")},
                                   {QStringLiteral("description"), QStringLiteral("A description")}};
        QCOMPARE(sink.at(0), expected);
    }

    void captureComesFirst()
    {
        ErrorSinkRecorder sink;
        {
            Tilewright::ErrorCapture capture;
            Tilewright::reportError(QStringLiteral("t"), QStringLiteral("held"));
            QCOMPARE(sink.count(), 0);
            const QList<QVariantMap> held = capture.take();
            QCOMPARE(held.size(), 1);
            // Handed on, the held records go to the sink itself.
            Tilewright::ErrorCapture::report(held);
            QCOMPARE(sink.count(), 1);
            QCOMPARE(sink.at(0), held.first());
        }
        Tilewright::reportError(QStringLiteral("t"), QStringLiteral("free"));
        QCOMPARE(sink.count(), 2);
        QCOMPARE(sink.at(1).value(QStringLiteral("description")).toString(), QStringLiteral("free"));
    }

    // A capture belongs to its thread: a pool thread's record reaches the sink.
    void otherThreadsGoToTheSink()
    {
        ErrorSinkRecorder sink;
        Tilewright::ErrorCapture capture;
        QtConcurrent::run([] {
            Tilewright::reportError(QStringLiteral("t"), QStringLiteral("pool"));
        }).waitForFinished();
        QCOMPARE(capture.take().size(), 0);
        QCOMPARE(sink.count(), 1);
    }

    void sinkIsPutBack()
    {
        const Tilewright::ErrorSink before = Tilewright::setErrorSink(nullptr);
        Tilewright::setErrorSink(before);
        {
            ErrorSinkRecorder outer;
            {
                ErrorSinkRecorder inner;
            }
            Tilewright::reportError(QStringLiteral("t"), QStringLiteral("d"));
            QCOMPARE(outer.count(), 1);
        }
        QVERIFY(Tilewright::setErrorSink(before) == before);
    }

    // Without a sink the record is logged as the controller logs it.
    void withoutSinkLogs()
    {
        const Tilewright::ErrorSink before = Tilewright::setErrorSink(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error Emited"));
        Tilewright::reportError(QStringLiteral("t"), QStringLiteral("d"));
        Tilewright::setErrorSink(before);
    }
};

QTEST_GUILESS_MAIN(TestReportError)
#include "tst_reporterror.moc"
