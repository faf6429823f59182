// The ffmpeg tool: resolver, process set-up, command lines, output reading
// and the outcome of a run.

#include "controller/ffmpegprocess.h"
#include "controller/ffmpegtool.h"
#include "fakeffmpeg.h"
#include "../common/processes.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

using Tilewright::FfmpegTool;

// Each slot is a Qt Test case, and each _data slot fills a table whose rows run the matching slot
// once apiece. Several cases change PATH, TMPDIR or the application name for the whole process.
// They put the old value back before their comparisons, so a failing check cannot leave the
// setting changed for later cases.
class TestFfmpegTool : public QObject
{
    Q_OBJECT

private slots:
    void arguments_data();
    void arguments();
    void frameStem_data();
    void frameStem();
    void deathSignal();
    void escapePattern_data();
    void escapePattern();
    void succeeded_data();
    void succeeded();
    void readAvailable();
    void resolver();
    void configure();
    void temporaryFolder();
};

// The actual column is built by the FfmpegTool helpers while the table is filled, so arguments()
// only compares. The expected lists show that the mp4 and avi movies get the even-size pad and
// yuv420p options, while an output ending in .APNG gets neither.
void TestFfmpegTool::arguments_data()
{
    QTest::addColumn<QStringList>("actual");
    QTest::addColumn<QStringList>("expected");

    // The filter rounds width and height up to even numbers. For example, a 15x9 frame gives
    // ceil(7.5)*2 = 16 and ceil(4.5)*2 = 10, so it becomes 16x10.
    const QString pad = QStringLiteral("pad=ceil(iw/2)*2:ceil(ih/2)*2");
    QTest::newRow("import")
        << FfmpegTool::importArguments(QStringLiteral("/m/clip.mp4"),
                                       FfmpegTool::importPattern(QStringLiteral("/t/0"), QStringLiteral("clip.mp4")))
        << QStringList{"-i", "/m/clip.mp4", "-fps_mode", "passthrough", "-f", "image2",
                       "/t/0/clip.mp4-frame%03d.png"};
    // Every % in the folder and in the source name is doubled in the output pattern, while the
    // %03d frame counter that importPattern appends stays single. The input path after -i is
    // passed as given, percent and all.
    QTest::newRow("import with %")
        << FfmpegTool::importArguments(QStringLiteral("/m/50%.gif"),
                                       FfmpegTool::importPattern(QStringLiteral("/t/a 5%/1"), QStringLiteral("50%.gif")))
        << QStringList{"-i", "/m/50%.gif", "-fps_mode", "passthrough", "-f", "image2",
                       "/t/a 5%%/1/50%%.gif-frame%03d.png"};
    // frames is reused as the input of the movie, palette and gif rows. Its own row shows the
    // folder and stem escaped, followed by an unpadded %d counter and .png.
    const QString frames = FfmpegTool::framesPattern(QStringLiteral("/t/a b%"), QStringLiteral("movie%Frame"));
    QTest::newRow("frames pattern") << QStringList{frames} << QStringList{"/t/a b%%/movie%%Frame%d.png"};
    QTest::newRow("movie mp4")
        << FfmpegTool::movieArguments(QStringLiteral("24"), frames, QStringLiteral("/o/x.mp4"))
        << QStringList{"-y", "-r", "24", "-f", "image2", "-i", frames, "-vf", pad, "-pix_fmt", "yuv420p",
                       "/o/x.mp4"};
    QTest::newRow("movie avi")
        << FfmpegTool::movieArguments(QStringLiteral("12.5"), frames, QStringLiteral("/o/x.avi"))
        << QStringList{"-y", "-r", "12.5", "-f", "image2", "-i", frames, "-vf", pad, "-pix_fmt", "yuv420p",
                       "/o/x.avi"};
    QTest::newRow("movie APNG")
        << FfmpegTool::movieArguments(QStringLiteral("24"), frames, QStringLiteral("/o/x.APNG"))
        << QStringList{"-y", "-r", "24", "-f", "image2", "-i", frames, "/o/x.APNG"};
    // The palette path is passed unescaped, "b%" and all, unlike the frames pattern. With -update
    // 1, image2 writes that one file rather than a numbered sequence.
    QTest::newRow("palette")
        << FfmpegTool::paletteArguments(frames, QStringLiteral("/t/a b%/palette.png"))
        << QStringList{"-y", "-i", frames, "-vf", "palettegen", "-update", "1", "/t/a b%/palette.png"};
    // The GIF run has two inputs: the frames at -framerate, then the palette read as a single file
    // because -pattern_type none keeps image2 from treating its name as a pattern.
    QTest::newRow("gif")
        << FfmpegTool::gifArguments(QStringLiteral("24"), frames, QStringLiteral("/t/a b%/palette.png"),
                                    QStringLiteral("/o/X.GIF"))
        << QStringList{"-y", "-framerate", "24", "-i", frames, "-f", "image2", "-pattern_type", "none",
                       "-i", "/t/a b%/palette.png", "-lavfi",
                       "paletteuse=alpha_threshold=128", "-gifflags", "-offsetting", "/o/X.GIF"};
}

void TestFfmpegTool::arguments()
{
    QFETCH(QStringList, actual);
    QFETCH(QStringList, expected);
    QCOMPARE(actual, expected);
}

// Only % is changed, so a doubled %% becomes four signs, and the glob characters [ ] * ? { } pass
// through untouched.
void TestFfmpegTool::escapePattern_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "/tmp/clip.mp4" << "/tmp/clip.mp4";
    QTest::newRow("percent") << "/tmp/50%.gif" << "/tmp/50%%.gif";
    QTest::newRow("doubled") << "%%d" << "%%%%d";
    QTest::newRow("glob characters") << "/t/[a]*?{b}" << "/t/[a]*?{b}";
}

void TestFfmpegTool::escapePattern()
{
    QFETCH(QString, literal);
    QFETCH(QString, escaped);
    QCOMPARE(FfmpegTool::escapePattern(literal), escaped);
}

void TestFfmpegTool::succeeded_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << "/bin/true" << QStringList() << true;
    QTest::newRow("exit 3") << "/bin/sh" << QStringList{"-c", "exit 3"} << false;
    QTest::newRow("crash") << "/bin/sh" << QStringList{"-c", "kill -SEGV $$"} << false;
    QTest::newRow("start failure") << "/nonexistent/ffmpeg" << QStringList() << false;
}

void TestFfmpegTool::succeeded()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, expected);

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    // Not judged before the run has ended.
    QVERIFY(!FfmpegTool::succeeded(process));
    // QTRY_COMPARE runs the event loop until the child is NotRunning, so the exit code and status
    // are final at the second check. Only /bin/true, which exits 0 normally, counts as success;
    // exit 3, a SEGV and a failed start all give false.
    QTRY_COMPARE(process.state(), QProcess::NotRunning);
    QCOMPARE(FfmpegTool::succeeded(process), expected);
}

void TestFfmpegTool::readAvailable()
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    // The shell writes ab, NUL, cd to stdout and e, NUL, f to stderr. The expected abe shows both
    // channels are read, stdout first, each up to its first NUL byte.
    process.setArguments({QStringLiteral("-c"), QStringLiteral("printf 'ab\\0cd'; printf 'e\\0f' >&2")});
    QSignalSpy finished(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
    process.start();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(FfmpegTool::readAvailable(process), QStringLiteral("abe"));
    // A second call after everything has been read gives an empty string, so no output is handed
    // out twice.
    QCOMPARE(FfmpegTool::readAvailable(process), QString());
}

void TestFfmpegTool::resolver()
{
    QTemporaryDir binary;
    QVERIFY(binary.isValid());
    // A non-executable "ffmpeg" beside the executable is skipped.
    QFile beside(binary.filePath(QStringLiteral("ffmpeg")));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.write("#!/bin/sh\n");
    beside.close();
    // Without execute permission the file beside the executable cannot be chosen, so the resolver
    // has to fall through to the fake.
    QVERIFY(beside.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QTemporaryDir fakes;
    QVERIFY(fakes.isValid());
    {
        FakeFfmpeg fake(fakes.path(), FakeFfmpeg::Logging);
        // The fake exists only inside this block; with the file beside skipped, the fake's own
        // ffmpeg path is the one returned.
        QCOMPARE(FfmpegTool::program(binary.path()), fakes.filePath(QStringLiteral("ffmpeg")));

        // An executable one beside the executable comes first.
        QVERIFY(beside.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(FfmpegTool::program(binary.path()), binary.filePath(QStringLiteral("ffmpeg")));
        // Execute permission is taken away again so the file beside cannot answer the PATH-less
        // lookup below.
        QVERIFY(beside.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // None at all.
    const QByteArray path = qgetenv("PATH");
    // With PATH naming a missing folder and the file beside not executable, no candidate remains,
    // and program() returns an empty string.
    qputenv("PATH", "/nonexistent");
    const QString none = FfmpegTool::program(binary.path());
    qputenv("PATH", path);
    QCOMPARE(none, QString());
}

void TestFfmpegTool::configure()
{
    QTemporaryDir fakes;
    QVERIFY(fakes.isValid());
    const QStringList arguments{QStringLiteral("-version")};
    {
        FakeFfmpeg fake(fakes.path(), FakeFfmpeg::Logging);
        QProcess process;
        // configure only sets program, arguments and working directory, the application's folder;
        // the process is started separately.
        FfmpegTool::configure(process, arguments);
        QCOMPARE(process.program(), fakes.filePath(QStringLiteral("ffmpeg")));
        QCOMPARE(process.arguments(), arguments);
        QCOMPARE(process.workingDirectory(), QCoreApplication::applicationDirPath());
        process.start();
        QTRY_COMPARE(process.state(), QProcess::NotRunning);
        QVERIFY(FfmpegTool::succeeded(process));
        // The Logging fake records each call's arguments, so the single entry shows the run
        // reached the fake and not a real ffmpeg.
        QCOMPARE(fake.calls(), QStringList{"-version"});
    }

    // Without any ffmpeg the run fails to start and is a failure.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    QProcess process;
    FfmpegTool::configure(process, arguments);
    qputenv("PATH", path);
    // Even with no ffmpeg found, the program path is absolute, so QProcess does not search PATH at
    // start; the start fails with FailedToStart and succeeded() gives false.
    QVERIFY(QFileInfo(process.program()).isAbsolute());
    process.start();
    QTRY_COMPARE(process.state(), QProcess::NotRunning);
    QCOMPARE(process.error(), QProcess::FailedToStart);
    QVERIFY(!FfmpegTool::succeeded(process));
}

void TestFfmpegTool::temporaryFolder()
{
    {
        // The folder lies directly under QDir::tempPath(), and temporaryLocationName() reports
        // that same path while it exists.
        const auto folder = FfmpegTool::makeTemporaryFolder();
        QVERIFY(folder);
        QVERIFY(folder->path().startsWith(QDir::tempPath() + '/'));
        QCOMPARE(FfmpegTool::temporaryLocationName(), QDir::tempPath());
    }

    // With TMPDIR naming a missing folder nothing is made, not even for a
    // moment in the root folder (where QTemporaryDir would put it).
    const QByteArray temp = qgetenv("TMPDIR");
    const QString name = QCoreApplication::applicationName();
    // QTemporaryDir's default template starts with the application name, so a name unique to this
    // process id makes any folder it would create in / recognisable among inotify's events.
    const QString probe = QStringLiteral("tw-probe-%1").arg(QCoreApplication::applicationPid());
    QCoreApplication::setApplicationName(probe);
    qputenv("TMPDIR", "/nonexistent/tmp");
    // IN_NONBLOCK lets the read loop below stop as soon as no event is queued, instead of waiting
    // for one.
    const int watch = inotify_init1(IN_NONBLOCK);
    QVERIFY(watch >= 0);
    QVERIFY(inotify_add_watch(watch, "/", IN_CREATE) >= 0);
    QString reason;
    // Only the reason for the failure is filled; the location name still reports the TMPDIR value,
    // although that folder is missing.
    const bool made = bool(FfmpegTool::makeTemporaryFolder(&reason));
    const QString location = FfmpegTool::temporaryLocationName();
    QStringList created;
    alignas(inotify_event) char buffer[4096];
    // Each event is an inotify_event header followed by len bytes of name, so p advances by both.
    // A nonblocking read of an empty queue returns -1, which ends the loop.
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char *p = buffer; p < buffer + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(p);
            if (event->len > 0)
                created << QString::fromLocal8Bit(event->name);
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    qputenv("TMPDIR", temp);
    QCoreApplication::setApplicationName(name);

    QVERIFY(!made);
    QCOMPARE(reason, QStringLiteral("the temporary location is missing"));
    QCOMPARE(location, QStringLiteral("/nonexistent/tmp"));
    // filter keeps only names containing the probe, so folders other programs create in /
    // meanwhile do not fail the test.
    QCOMPARE(created.filter(probe), QStringList());
}

// Frame file names must fit the 255-byte name limit with up to nine digits
// of frame number: long source names are cut at a character boundary.
void TestFfmpegTool::frameStem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stem");
    // 236 bytes is the largest stem: 236 plus 19 bytes (-frame, nine digits, .png) is exactly 255.
    const QString fits = QString(232, QLatin1Char('a')) + QStringLiteral(".gif"); // 236 bytes
    QTest::newRow("short") << "clip.mp4" << "clip.mp4";
    QTest::newRow("236 bytes fit") << fits << fits;
    QTest::newRow("237 bytes cut") << fits + QLatin1Char('x') << fits;
    // A 250-byte name is cut to its first 236 bytes, so its .gif is cut off as well.
    QTest::newRow("250 bytes") << QString(246, QLatin1Char('n')) + QStringLiteral(".gif") << QString(236, QLatin1Char('n'));
    // é takes two bytes in the file-name encoding: 119 of them are 238 bytes, and dropping one
    // gives 236.
    QTest::newRow("two-byte characters") << QString(119, QChar(0x00e9)) << QString(118, QChar(0x00e9));
    // Each placeholder is replaced by a four-byte character, a surrogate pair in QString: 60 make
    // 240 bytes, and 59 make 236 with no pair split.
    QTest::newRow("four-byte characters") << QString(60, QChar(0xd83d)).replace(QChar(0xd83d), QStringLiteral("\U0001F600"))
                                          << QString(59, QChar(0xd83d)).replace(QChar(0xd83d), QStringLiteral("\U0001F600"));
    // The limit is counted on the unescaped stem: 240 percent signs are cut to 236, though
    // escaping doubles them in the pattern.
    QTest::newRow("percent") << QString(240, QLatin1Char('%')) << QString(236, QLatin1Char('%'));
}

void TestFfmpegTool::frameStem()
{
    QFETCH(QString, name);
    QFETCH(QString, stem);
    QCOMPARE(FfmpegTool::frameStem(name), stem);
    // The 19 bytes are the -frame, nine-digit and .png part added to the stem in a frame name.
    QVERIFY(QFile::encodeName(stem).size() + 19 <= 255);
    // The pattern holds the cut stem, escaped.
    QCOMPARE(FfmpegTool::importPattern(QStringLiteral("/t"), name),
             QStringLiteral("/t/") + FfmpegTool::escapePattern(stem) + QStringLiteral("-frame%03d.png"));
}

// A child started through FfmpegProcess dies with the thread that started
// it: a killed program leaves no ffmpeg running. Here the starting thread
// ends without waiting for the child, which is then killed by the kernel.
void TestFfmpegTool::deathSignal()
{
    qint64 pid = 0;
    // pid is written by the thread and read here only after wait() has returned, which orders the
    // two accesses.
    std::unique_ptr<QThread> thread(QThread::create([&pid] {
        // Left alive on purpose, like the process object of a program that
        // is killed before its clean-up: nothing here kills the child.
        auto *process = new Tilewright::FfmpegProcess;
        process->setProgram(QStringLiteral("/bin/sleep"));
        process->setArguments({QStringLiteral("30")});
        process->start();
        // If the start is not confirmed within five seconds, pid stays 0 and the check after
        // wait() fails.
        if (process->waitForStarted(5000))
            pid = process->processId();
    }));
    thread->start();
    QVERIFY(thread->wait(10000));
    QVERIFY(pid > 0);
    // Gone, or a zombie waiting for its parent (this process) to reap it.
    QTRY_VERIFY_WITH_TIMEOUT(!processRunning(pid), 5000);
}

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFfmpegTool)
#include "tst_ffmpegtool.moc"
