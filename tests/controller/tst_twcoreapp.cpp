/*
 * Runs the controller under QTEST_GUILESS_MAIN, where the application is not a QGuiApplication.
 * Clipboard text set there reads back empty, and reportError still emits postError with its title
 * in the map.
 */
#include "controller/tw.h"

#include <QGuiApplication>
#include <QtTest>

using Tilewright::V1::TW;

// The controller under a plain QCoreApplication (no clipboard).
class TestTWCoreApp : public QObject
{
    Q_OBJECT

private slots:
    void noGuiApplication()
    {
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    }

    void clipboardWithoutGui()
    {
        TW tw;
        tw.setClipboardText(QStringLiteral("dropped"));
        QCOMPARE(tw.getClipboardText(), QString());
    }

    void errorsWithoutGui()
    {
        QSignalSpy errors(Tilewright::getTW(), &TW::postError);
        // The report also logs a warning that starts with this text; ignoreMessage expects that
        // warning, so it is not counted as unexpected output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error Emited"));
        Tilewright::reportError(QStringLiteral("t"), QStringLiteral("d"));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().value(0).toMap().value("title").toString(), QStringLiteral("t"));
    }
};

QTEST_GUILESS_MAIN(TestTWCoreApp)
#include "tst_twcoreapp.moc"
