// The real program from start to end, one process per case (each needs its
// own QApplication): run with the case's data tag as the only argument,
// "endsQuietly:close" or "endsQuietly:quit". Once the main window has shown
// its first frame it is closed, or the user interface calls Qt.quit(); the
// event loop must end with 0 and the whole shutdown must stay free of
// warnings.

#include "app/tilewrightapplication.h"

#include "messagelog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

using namespace Tilewright;

namespace {

enum class Ending { CloseWindow, QtQuit };

Ending ending = Ending::CloseWindow;
bool armed = false;     // only the test's own run of the program is driven
bool ended = false;     // the ending was triggered after a first frame
bool timedOut = false;  // the program did not end by itself

bool isWarning(QtMsgType type, const QMessageLogContext &, const QString &)
{
    return MessageLog::isWarningOrWorse(type);
}

void endProgram(QQuickWindow *window)
{
    ended = true;
    if (ending == Ending::CloseWindow) {
        window->close();
        return;
    }
    QQmlEngine *engine = qmlEngine(window->contentItem());
    QVERIFY(engine);
    const QJSValue result = engine->evaluate(QStringLiteral("Qt.quit()"));
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
}

// Runs as the program's QApplication is created: waits for the main window,
// then ends the program at its first frame.
void driveProgram()
{
    if (!armed || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll]() {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (!quick || !qmlEngine(quick->contentItem()))
                continue;
            poll->stop();
            auto once = std::make_shared<bool>(false);
            QObject::connect(quick, &QQuickWindow::frameSwapped, qApp, [quick, once]() {
                if (*once)
                    return;
                *once = true;
                endProgram(quick);
            }, Qt::QueuedConnection);
            quick->update();
            return;
        }
    });
    poll->start(10);
    QTimer::singleShot(30000, qApp, []() {
        timedOut = true;
        QCoreApplication::exit(3);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(driveProgram)

class TestShutdown : public QObject
{
    Q_OBJECT

private slots:
    void endsQuietly_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("close") << int(Ending::CloseWindow);
        QTest::newRow("quit") << int(Ending::QtQuit);
    }

    void endsQuietly()
    {
        QFETCH(int, how);
        static bool ran = false;
        if (ran)
            QSKIP("run each row in its own process");
        ran = true;

        ending = Ending(how);
        armed = true;
        MessageLog::install(isWarning);
        int argc = 1;
        QByteArray argv0 = QByteArrayLiteral("tst_shutdown");
        char *argv[] = {argv0.data(), nullptr};
        const int exitCode = runMain(argc, argv);
        MessageLog::uninstall();

        QVERIFY(!timedOut);
        QVERIFY(ended);
        QCOMPARE(exitCode, 0);
        QVERIFY(!QCoreApplication::instance());
        const QStringList warnings = MessageLog::messages();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

QTEST_APPLESS_MAIN(TestShutdown)
#include "tst_shutdown.moc"
