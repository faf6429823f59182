// The real program killed in the middle of an import and of a movie export.
// SIGTERM, SIGINT and SIGHUP end its event loop, so its clean-up runs: no
// file is left in its temporary folder and no ffmpeg keeps running. After a
// SIGKILL no clean-up can run, but its ffmpeg dies with it all the same.
// While its GUI thread is held by a long frames export, a signal still ends
// it soon, cleaned up the same way, without waiting for the export. A second
// signal does not cut either way short. An idle program ends the ordered
// way, its settings written.
//
// The test starts this same executable as the program (TW_SIGNAL_CHILD set
// to "import", "export", "busy", "adding" or "idle"), with a fake ffmpeg
// that sleeps once started; twbench (TW_BENCH) gets the same treatment
// during its import.

#include "app/tilewrightapplication.h"
#include "common/keyconstants.h"
#include "controller/tempowner.h"
#include "controller/tw.h"

#include "../common/processes.h"
#include "../controller/fakeffmpeg.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

// The busy case's frames export: many frames cut from large sources, far
// more work than the quitter's grace period.
constexpr int busyFrameCount = 3000;
constexpr int busySourceCount = 2;
constexpr int busySourceSide = 2048;

QString busySource(int i)
{
    return sourcesFolder() + QStringLiteral("/large%1.png").arg(i);
}

// Frame i's source: a link of its own to one of the large sources, so that
// every frame is a file of its own that no converter holds already.
QString busyFrameSource(int i)
{
    return sourcesFolder() + QStringLiteral("/frame%1.png").arg(i);
}

// The frame rate the idle program sets before its signal (not the default).
constexpr int idleFps = 57;

// The long import's frames: one small picture, many times.
constexpr int addingFrameCount = 20000;

QString framesFolder()
{
    return outputFolder() + QStringLiteral("/frames");
}

QVariantMap framesRequest()
{
    QVariantList model;
    for (int i = 0; i < busyFrameCount; ++i) {
        QVariantMap entry;
        entry.insert(QStringLiteral("source"), QUrl::fromLocalFile(busyFrameSource(i)).toString());
        entry.insert(QStringLiteral("imageSheetClippingRect"), QRect(0, 0, busySourceSide, busySourceSide));
        entry.insert(QStringLiteral("imageTrimRect"), QRect());
        model << entry;
    }
    QVariantMap request;
    request.insert(QStringLiteral("Model"), model);
    request.insert(QStringLiteral("cellSize"), QSize(8, 8));
    request.insert(startFrameKey, 0);
    request.insert(endFrameKey, busyFrameCount - 1);
    request.insert(saveFolderPathKey, QUrl::fromLocalFile(framesFolder()).toString());
    request.insert(frameNameKey, QStringLiteral("f"));
    request.insert(fileExtKey, QStringLiteral("png"));
    request.insert(bitDepthKey, 32);
    return request;
}

// In the program, when set to "end": SIGTERM again once the application
// object has ended, after the quitter and before the folders that go at
// exit are removed.
const char *const againVariable = "TW_SIGNAL_AGAIN";

// In the program: once the main window is there, start the work.
void startWork()
{
    const QByteArray work = qgetenv(childVariable);
    if (work.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (qgetenv(againVariable) == "end")
        QObject::connect(qApp, &QObject::destroyed, [] { ::kill(::getpid(), SIGTERM); });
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
        if (work == "idle") {
            // Once the window has shown itself: a setting changed, and at
            // once the signal, long before the settings item would write the
            // change by itself.
            auto once = std::make_shared<bool>(false);
            QObject::connect(window, &QQuickWindow::frameSwapped, qApp, [window, once] {
                if (*once)
                    return;
                *once = true;
                QObject *settings = window->property("settings").value<QObject *>();
                if (!settings || !settings->setProperty("previewFps", idleFps))
                    qFatal("No settings item to change");
                ::kill(::getpid(), SIGTERM);
            }, Qt::QueuedConnection);
            window->update();
        } else if (work == "adding") {
            // A long import of many frames: the grid adds them one by one.
            QObject *grid = window->findChild<QObject *>(QStringLiteral("documentView"));
            QVariantList urls;
            for (int i = 0; i < addingFrameCount; ++i)
                urls << QUrl::fromLocalFile(sourcesFolder() + QStringLiteral("/small.png")).toString();
            if (grid)
                QMetaObject::invokeMethod(grid, "importUrls", Q_ARG(QVariant, QVariant(urls)),
                                          Q_ARG(QVariant, QVariant(-1)));
        } else if (work == "import") {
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
            // Queued after the movie export's first step, which starts its
            // ffmpeg: then the frames export holds the GUI thread.
            if (work == "busy")
                QMetaObject::invokeMethod(
                    window,
                    [window] {
                        QMetaObject::invokeMethod(window, "exportAsFile",
                                                  Q_ARG(QVariant, QVariant(framesRequest())));
                    },
                    Qt::QueuedConnection);
        }
    });
    poll->start(10);
}


// This test program started again as a child in the role, with its own
// temporary folder; its output is dropped, its errors go to errorLog (or
// to ours when that is empty). A launcher (a program and its arguments)
// runs it when given.
void startChild(QProcess &program, const QString &role, const QString &temp,
                const QString &errorLog = QString(), const QStringList &launcher = QStringList())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), role);
    environment.insert(QStringLiteral("TMPDIR"), temp);
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    if (errorLog.isEmpty())
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        program.setStandardErrorFile(errorLog);
    if (launcher.isEmpty())
        program.start(QCoreApplication::applicationFilePath(), QStringList());
    else
        program.start(launcher.first(), launcher.mid(1) + QStringList{QCoreApplication::applicationFilePath()});
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// True while signalNumber, sent to the process pid, waits to be taken by one
// of its threads.
bool signalPending(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("ShdPnd:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    return false;
}

// Empties the folder the busy program writes its frames into and the movie
// output folder.
bool clearOutput()
{
    if (!QDir(framesFolder()).removeRecursively() || !QDir().mkpath(framesFolder()))
        return false;
    for (const QString &name : entriesOf(outputFolder())) {
        if (name != QLatin1String("frames") && !QFile::remove(outputFolder() + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

QStringList hiddenPartials()
{
    return entriesOf(outputFolder()).filter(QRegularExpression(QStringLiteral("^\\.movie\\.tw-")));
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
        for (int i = 0; i < busySourceCount; ++i) {
            QImage image(busySourceSide, busySourceSide, QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = qRgba((x * 7 + i) & 255, (y * 3) & 255, (x ^ y) & 255, 255);
            }
            QVERIFY(image.save(busySource(i)));
        }
        for (int i = 0; i < busyFrameCount; ++i)
            QVERIFY(::link(QFile::encodeName(busySource(i % busySourceCount)).constData(),
                           QFile::encodeName(busyFrameSource(i)).constData()) == 0);
        QImage small(32, 24, QImage::Format_ARGB32);
        small.fill(Qt::darkCyan);
        QVERIFY(small.save(sourcesFolder() + QStringLiteral("/small.png")));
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
        if (work == QLatin1String("twbench")) {
            const QString bench = qEnvironmentVariable("TW_BENCH");
            QVERIFY2(QFileInfo(bench).isExecutable(), "TW_BENCH names no twbench");
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("TMPDIR"), childTemp.path());
            program.setProcessEnvironment(environment);
            program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            program.setStandardOutputFile(QProcess::nullDevice());
            program.start(bench, {QStringLiteral("import"), sourcesFolder() + QStringLiteral("/clip.mp4")});
        } else {
            startChild(program, work, childTemp.path());
        }
        QVERIFY(program.waitForStarted(10000));

        QTRY_VERIFY_WITH_TIMEOUT(!sleeping.pids().isEmpty(), 60000);
        const qint64 ffmpeg = sleeping.pids().first();
        QVERIFY(processRunning(ffmpeg));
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
        QTRY_VERIFY_WITH_TIMEOUT(!processRunning(ffmpeg), 5000);
        if (signalNumber != SIGKILL)
            QCOMPARE(entriesOf(childTemp.path()), QStringList());
    }

    // SIGTERM to an idle program takes the ordered way out, not the
    // emergency exit: what the settings item held back is in the settings
    // file afterwards, and the exit code is still 128 + 15.
    void signalWhileIdle()
    {
        QTemporaryDir childTemp(QDir::homePath() + QStringLiteral("/childtmp-XXXXXX"));
        QVERIFY(childTemp.isValid());
        const QString store = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Brindlecote Works/")
                              + QFileInfo(QCoreApplication::applicationFilePath()).baseName()
                              + QStringLiteral(".conf");
        QFile::remove(store);
        const QString log = QDir::homePath() + QStringLiteral("/idle.log");
        QProcess program;
        startChild(program, QStringLiteral("idle"), childTemp.path(), log);
        QVERIFY(program.waitForStarted(10000));
        QVERIFY(program.waitForFinished(60000));
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(logFile.readAll());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + SIGTERM);
        QVERIFY2(logged.contains(QStringLiteral("Signal 15: quitting")), qPrintable(logged));
        QVERIFY2(!logged.contains(QStringLiteral("ending now")), qPrintable(logged));
        const QSettings settings(store, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("BaseApplication/previewFps")).toInt(), idleFps);
        QCOMPARE(entriesOf(childTemp.path()), QStringList());
    }

    // A signal while a long import adds its frames to a document already
    // large: the program ends at once and cleanly, with nothing left in its
    // temporary folder.
    void signalWhileAdding_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void signalWhileAdding()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir childTemp(QDir::homePath() + QStringLiteral("/childtmp-XXXXXX"));
        QVERIFY(childTemp.isValid());
        const QString log = QDir::homePath() + QStringLiteral("/adding-%1.log").arg(signalNumber);
        QProcess program;
        startChild(program, QStringLiteral("adding"), childTemp.path(), log);
        QVERIFY(program.waitForStarted(10000));
        const auto logged = [&log] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // Well into the adding.
        const QString deep = QStringLiteral("Processing 300 of %1 Files").arg(addingFrameCount);
        QTRY_VERIFY_WITH_TIMEOUT(logged().contains(deep), 120000);
        QVERIFY(!entriesOf(childTemp.path()).isEmpty());

        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + signalNumber);
        QCOMPARE(entriesOf(childTemp.path()), QStringList());
        const QString last = QStringLiteral("Processing %1 of %1 Files").arg(addingFrameCount);
        QVERIFY2(!logged().contains(last), "the import ran to its end before the program did");
    }

    // What a SIGKILLed run left in the temporary location goes at the next
    // start; the folders of a running instance, of a folder marked by a live
    // process and of anything not ours stay.
    void killedRunSweptAtNextStart()
    {
        QTemporaryDir fakes(QDir::homePath() + QStringLiteral("/fakes-XXXXXX"));
        QVERIFY(fakes.isValid());
        FakeFfmpeg sleeping(fakes.path(), FakeFfmpeg::Sleeping);
        QTemporaryDir childTemp(QDir::homePath() + QStringLiteral("/childtmp-XXXXXX"));
        QVERIFY(childTemp.isValid());
        const QString temp = childTemp.path();

        std::vector<std::unique_ptr<QProcess>> programs;
        const auto start = [&] {
            auto program = std::make_unique<QProcess>();
            startChild(*program, QStringLiteral("import"), temp);
            programs.push_back(std::move(program));
            return programs.back().get();
        };
        const auto stopAll = [&] {
            for (auto &program : programs) {
                if (program->state() != QProcess::NotRunning) {
                    program->kill();
                    program->waitForFinished(30000);
                }
            }
        };

        // The first run is killed in the middle of its import.
        QProcess *killed = start();
        QVERIFY(killed->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(sleeping.calls().size() == 1 && !sleeping.pids().isEmpty(), 60000);
        // Its folders: the main temporary directory and the import's.
        const QStringList left = QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(left.size(), 2);
        QCOMPARE(::kill(pid_t(killed->processId()), SIGKILL), 0);
        QVERIFY(killed->waitForFinished(30000));
        QCOMPARE(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), left);

        // Folders that are not the dead run's: one marked by this (living)
        // process, one of our pattern without an owner, and others' folders
        // whose marks name the dead run.
        const QString appName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QString live = temp + QLatin1Char('/') + appName + QStringLiteral("-Live01");
        QVERIFY(QDir().mkpath(live));
        QVERIFY(TempOwner::markFolder(live));
        const QString unmarked = temp + QLatin1Char('/') + appName + QStringLiteral("-NoMark");
        QVERIFY(QDir().mkpath(unmarked));
        QFile deadMark(temp + QLatin1Char('/') + left.first() + QLatin1Char('/') + TempOwner::ownerFileName());
        QVERIFY(deadMark.open(QIODevice::ReadOnly));
        const QByteArray deadOwner = deadMark.readAll();
        deadMark.close();
        QVERIFY(!TempOwner::isAlive(QString::fromLatin1(deadOwner)));
        QStringList foreign{QStringLiteral("otherapp-Abc123"), appName + QStringLiteral("-toolong1"),
                            appName + QStringLiteral("-Abc123.d")};
        for (const QString &name : qAsConst(foreign)) {
            QVERIFY(QDir().mkpath(temp + QLatin1Char('/') + name));
            QFile mark(temp + QLatin1Char('/') + name + QLatin1Char('/') + TempOwner::ownerFileName());
            QVERIFY(mark.open(QIODevice::WriteOnly));
            mark.write(deadOwner);
        }
        // A FIFO for a marker would hold the start in its open.
        const QString fifoMarked = appName + QStringLiteral("-Fifo01");
        QVERIFY(QDir().mkpath(temp + QLatin1Char('/') + fifoMarked));
        QCOMPARE(::mkfifo(QFile::encodeName(temp + QLatin1Char('/') + fifoMarked + QLatin1Char('/')
                                            + TempOwner::ownerFileName()).constData(),
                          0600),
                 0);
        foreign << fifoMarked;

        // The next start removes the dead run's folders and nothing else.
        QProcess *running = start();
        QVERIFY(running->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(sleeping.calls().size() == 2, 60000);
        QStringList entries = entriesOf(temp);
        for (const QString &name : left)
            QVERIFY2(!entries.contains(name), qPrintable(name));
        for (const QString &name : QStringList{QFileInfo(live).fileName(), QFileInfo(unmarked).fileName()} + foreign)
            QVERIFY2(entries.contains(name), qPrintable(name));
        QStringList runningFolders;
        for (const QString &name : entries) {
            const QString mark = temp + QLatin1Char('/') + name + QLatin1Char('/') + TempOwner::ownerFileName();
            if (name.startsWith(appName + QLatin1Char('-')) && QFileInfo::exists(mark)
                && name != QFileInfo(live).fileName() && !foreign.contains(name))
                runningFolders << name;
        }
        QVERIFY(!runningFolders.isEmpty());

        // A third start while the second runs leaves the second's folders.
        QProcess *third = start();
        QVERIFY(third->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(sleeping.calls().size() == 3, 60000);
        entries = entriesOf(temp);
        for (const QString &name : qAsConst(runningFolders))
            QVERIFY2(entries.contains(name), qPrintable(name));
        QVERIFY(entries.contains(QFileInfo(live).fileName()));
        stopAll();
    }

    // An instance in a PID namespace of its own (a container or a sandbox
    // that shares the temporary location) writes process ids that name other
    // processes out here, or none: a start outside leaves its folders.
    void otherNamespaceKeptAtStart()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        const QStringList launcher{unshare, QStringLiteral("--pid"), QStringLiteral("--mount-proc"),
                                   QStringLiteral("--kill-child=SIGKILL")};
        if (unshare.isEmpty() || QProcess::execute(unshare, launcher.mid(1) + QStringList{QStringLiteral("true")}) != 0)
            QSKIP("no PID namespace can be made here");

        QTemporaryDir fakes(QDir::homePath() + QStringLiteral("/fakes-XXXXXX"));
        QVERIFY(fakes.isValid());
        FakeFfmpeg sleeping(fakes.path(), FakeFfmpeg::Sleeping);
        QTemporaryDir childTemp(QDir::homePath() + QStringLiteral("/childtmp-XXXXXX"));
        QVERIFY(childTemp.isValid());
        const QString temp = childTemp.path();

        QProcess inside;
        startChild(inside, QStringLiteral("import"), temp, QString(), launcher);
        QVERIFY(inside.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(sleeping.calls().size() == 1, 60000);
        // Its main temporary directory and its import's, both marked.
        const QStringList insideFolders = QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(insideFolders.size(), 2);
        for (const QString &name : insideFolders)
            QVERIFY(QFileInfo::exists(temp + QLatin1Char('/') + name + QLatin1Char('/') + TempOwner::ownerFileName()));

        QProcess outside;
        startChild(outside, QStringLiteral("import"), temp);
        QVERIFY(outside.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(sleeping.calls().size() == 2, 60000);
        const QStringList entries = entriesOf(temp);
        for (const QString &name : insideFolders) {
            QVERIFY2(entries.contains(name), qPrintable(name));
            QVERIFY(!entriesOf(temp + QLatin1Char('/') + name).isEmpty());
        }
        QCOMPARE(inside.state(), QProcess::Running);

        for (QProcess *program : {&inside, &outside}) {
            program->kill();
            program->waitForFinished(30000);
        }
    }

    // The GUI thread is held by a frames export of thousands of large
    // frames while a movie export's ffmpeg runs: the signal is not answered
    // there, so the quitter's own thread kills ffmpeg, removes the temporary
    // folders and the movie's hidden partial file, and ends the program long
    // before the frames export could have finished.
    void signalWhileBusy_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void signalWhileBusy()
    {
        QFETCH(int, signalNumber);

        QTemporaryDir fakes(QDir::homePath() + QStringLiteral("/fakes-XXXXXX"));
        QVERIFY(fakes.isValid());
        FakeFfmpeg sleeping(fakes.path(), FakeFfmpeg::Sleeping);
        QTemporaryDir childTemp(QDir::homePath() + QStringLiteral("/childtmp-XXXXXX"));
        QVERIFY(childTemp.isValid());
        QVERIFY(clearOutput());

        QProcess program;
        startChild(program, QStringLiteral("busy"), childTemp.path());
        QVERIFY(program.waitForStarted(10000));

        QTRY_VERIFY_WITH_TIMEOUT(!sleeping.pids().isEmpty(), 60000);
        const qint64 ffmpeg = sleeping.pids().first();
        QVERIFY(processRunning(ffmpeg));
        // The first frame file in place: the frames export holds the GUI
        // thread from now on.
        QTRY_VERIFY_WITH_TIMEOUT(!entriesOf(framesFolder()).isEmpty(), 60000);
        QVERIFY(!entriesOf(childTemp.path()).isEmpty());
        QCOMPARE(hiddenPartials().size(), 1);

        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        // Long enough for the whole frames export on a slow machine: the
        // count below tells whether the program waited for it.
        QVERIFY(program.waitForFinished(300000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + signalNumber);
        QTRY_VERIFY_WITH_TIMEOUT(!processRunning(ffmpeg), 5000);
        QCOMPARE(entriesOf(childTemp.path()), QStringList());
        QCOMPARE(hiddenPartials(), QStringList());

        // Cut short: the export did not run to its end, and what it left are
        // complete frame files only.
        const QStringList frames = entriesOf(framesFolder());
        QVERIFY2(frames.size() < busyFrameCount, qPrintable(QString::number(frames.size())));
        const QRegularExpression frameName(QStringLiteral("^f\\d+\\.png$"));
        for (const QString &name : frames)
            QVERIFY2(frameName.match(name).hasMatch(), qPrintable(name));
    }

    // A second signal once the first has been taken (as timeout sends
    // SIGTERM to the program and then to its group): the shutdown the
    // first began goes on, the ordered way during a movie export, the
    // emergency way while the GUI thread is held, and removes the temporary
    // folders and the movie's hidden partial file all the same; the exit
    // code is the first signal's. The last row's second SIGTERM comes from
    // the program itself, after its application object has ended and
    // before the folders that go at exit are removed.
    void secondSignal_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("second"); // 0: the program's own at its end
        QTest::newRow("export, SIGTERM twice") << "export" << SIGTERM;
        QTest::newRow("export, SIGTERM then SIGINT") << "export" << SIGINT;
        QTest::newRow("busy, SIGTERM twice") << "busy" << SIGTERM;
        QTest::newRow("export, SIGTERM again after the event loop") << "export" << 0;
    }

    void secondSignal()
    {
        QFETCH(QString, work);
        QFETCH(int, second);

        QTemporaryDir fakes(QDir::homePath() + QStringLiteral("/fakes-XXXXXX"));
        QVERIFY(fakes.isValid());
        FakeFfmpeg sleeping(fakes.path(), FakeFfmpeg::Sleeping);
        QTemporaryDir childTemp(QDir::homePath() + QStringLiteral("/childtmp-XXXXXX"));
        QVERIFY(childTemp.isValid());
        QVERIFY(clearOutput());

        if (second == 0)
            qputenv(againVariable, "end");
        QProcess program;
        startChild(program, work, childTemp.path());
        qunsetenv(againVariable);
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!sleeping.pids().isEmpty(), 60000);
        const qint64 ffmpeg = sleeping.pids().first();
        if (work == QLatin1String("busy"))
            QTRY_VERIFY_WITH_TIMEOUT(!entriesOf(framesFolder()).isEmpty(), 60000);
        QVERIFY(!entriesOf(childTemp.path()).isEmpty());
        QCOMPARE(hiddenPartials().size(), 1);

        const qint64 pid = program.processId();
        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        if (second != 0) {
            // Two signals sent before the first is taken arrive as one: the
            // second follows as soon as the first has been taken.
            QElapsedTimer waited;
            waited.start();
            while (signalPending(pid, SIGTERM) && waited.elapsed() < 10000)
                QThread::usleep(100);
            QVERIFY(!signalPending(pid, SIGTERM));
            QCOMPARE(::kill(pid_t(pid), second), 0);
        }
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!processRunning(ffmpeg), 5000);
        QCOMPARE(entriesOf(childTemp.path()), QStringList());
        QCOMPARE(hiddenPartials(), QStringList());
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
