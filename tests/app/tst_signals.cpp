// The real program killed in the middle of an import and of a movie export.
// SIGTERM, SIGINT and SIGHUP end its event loop, so its clean-up runs: no
// file is left in its temporary folder and no ffmpeg keeps running. After a
// SIGKILL no clean-up can run, but its ffmpeg dies with it all the same.
//
// The test starts this same executable as the program (TW_SIGNAL_CHILD set
// to "import" or "export"), with a fake ffmpeg that sleeps once started;
// twbench (TW_BENCH) gets the same treatment during its import.

#include "app/tilewrightapplication.h"
#include "common/keyconstants.h"
#include "controller/tw.h"

#include "../controller/fakeffmpeg.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace Tilewright;

namespace {

const char *const childVariable = "TW_SIGNAL_CHILD";

QString sourcesFolder()
{
    return QDir::homePath() + QStringLiteral("/signal-sources");
}

QString outputFolder()
{
    return QDir::homePath() + QStringLiteral("/signal-out");
}

QVariantMap movieRequest()
{
    QVariantList model;
    for (int i = 0; i < 3; ++i) {
        QVariantMap entry;
        entry.insert(QStringLiteral("source"),
                     QUrl::fromLocalFile(sourcesFolder() + QStringLiteral("/src%1.png").arg(i)).toString());
        entry.insert(QStringLiteral("imageSheetClippingRect"), QRect(0, 0, 8, 8));
        entry.insert(QStringLiteral("imageTrimRect"), QRect());
        model << entry;
    }
    QVariantMap request;
    request.insert(QStringLiteral("Model"), model);
    request.insert(QStringLiteral("cellSize"), QSize(8, 8));
    request.insert(startFrameKey, 0);
    request.insert(endFrameKey, 2);
    request.insert(frameNameKey, QStringLiteral("frame"));
    request.insert(fileExtKey, QStringLiteral("png"));
    request.insert(bitDepthKey, 32);
    request.insert(fileExtMovieKey, QStringLiteral("mp4"));
    request.insert(movieFPSKey, 10);
    return request;
}

// In the program: once the main window is there, start the work.
void startWork()
{
    const QByteArray work = qgetenv(childVariable);
    if (work.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, work] {
        QQuickWindow *window = nullptr;
        for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
            if ((window = qobject_cast<QQuickWindow *>(candidate)))
                break;
        }
        if (!window)
            return;
        poll->stop();
        // The main temporary directory exists from now on.
        getTW()->getMainTempDirectory();
        if (work == "import") {
            static QFuture<QVariantList> future;
            future = getTW()->getFramesOfAnimations(
                {QUrl::fromLocalFile(sourcesFolder() + QStringLiteral("/clip.mp4"))});
        } else {
            // The save dialog is answered without being shown.
            getTW()->setSaveDialogRunner([](QFileDialog &dialog) {
                dialog.selectFile(outputFolder() + QStringLiteral("/movie.mp4"));
                return int(QDialog::Accepted);
            });
            QMetaObject::invokeMethod(window, "exportAsMovie", Q_ARG(QVariant, QVariant(movieRequest())));
        }
    });
    poll->start(10);
}

// True while the process exists and is not a zombie.
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWork)

class TestSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!FakeFfmpeg::real().isEmpty(), "ffmpeg is needed");
        QVERIFY(QDir().mkpath(sourcesFolder()));
        QVERIFY(QDir().mkpath(outputFolder()));
        for (int i = 0; i < 3; ++i) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i * 100, 255, 255));
            QVERIFY(image.save(sourcesFolder() + QStringLiteral("/src%1.png").arg(i)));
        }
        QFile clip(sourcesFolder() + QStringLiteral("/clip.mp4"));
        QVERIFY(clip.open(QIODevice::WriteOnly)); // the fake never reads it
        clip.write("not read");
    }

    void killedMidRun_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("import, SIGTERM") << "import" << SIGTERM;
        QTest::newRow("import, SIGINT") << "import" << SIGINT;
        QTest::newRow("import, SIGHUP") << "import" << SIGHUP;
        QTest::newRow("import, SIGKILL") << "import" << SIGKILL;
        QTest::newRow("export, SIGTERM") << "export" << SIGTERM;
        QTest::newRow("export, SIGKILL") << "export" << SIGKILL;
        QTest::newRow("twbench import, SIGTERM") << "twbench" << SIGTERM;
        QTest::newRow("twbench import, SIGINT") << "twbench" << SIGINT;
    }

    void killedMidRun()
    {
        QFETCH(QString, work);
        QFETCH(int, signalNumber);

        QTemporaryDir fakes(QDir::homePath() + QStringLiteral("/fakes-XXXXXX"));
        QVERIFY(fakes.isValid());
        FakeFfmpeg sleeping(fakes.path(), FakeFfmpeg::Sleeping);
        QTemporaryDir childTemp(QDir::homePath() + QStringLiteral("/childtmp-XXXXXX"));
        QVERIFY(childTemp.isValid());

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), work);
        environment.insert(QStringLiteral("TMPDIR"), childTemp.path());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setStandardOutputFile(QProcess::nullDevice());
        if (work == QLatin1String("twbench")) {
            const QString bench = qEnvironmentVariable("TW_BENCH");
            QVERIFY2(QFileInfo(bench).isExecutable(), "TW_BENCH names no twbench");
            environment.remove(QString::fromLatin1(childVariable));
            program.setProcessEnvironment(environment);
            program.start(bench, {QStringLiteral("import"), sourcesFolder() + QStringLiteral("/clip.mp4")});
        } else {
            program.start(QCoreApplication::applicationFilePath(), QStringList());
        }
        QVERIFY(program.waitForStarted(10000));

        QTRY_VERIFY_WITH_TIMEOUT(!sleeping.pids().isEmpty(), 60000);
        const qint64 ffmpeg = sleeping.pids().first();
        QVERIFY(isRunning(ffmpeg));
        if (work != QLatin1String("twbench"))
            QVERIFY(!entriesOf(childTemp.path()).isEmpty());

        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        QVERIFY(program.waitForFinished(30000));
        if (signalNumber == SIGKILL) {
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 128 + signalNumber);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(ffmpeg), 5000);
        if (signalNumber != SIGKILL)
            QCOMPARE(entriesOf(childTemp.path()), QStringList());
    }
};

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsEmpty(childVariable))
        return runMain(argc, argv);
    QCoreApplication application(argc, argv);
    TestSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signals.moc"
