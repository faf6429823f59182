// Frame import through ffmpeg: still images pass, animations and movies
// become numbered PNG frames in the main temporary directory.

#include "controller/tw.h"
#include "fakeffmpeg.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QLoggingCategory>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using Tilewright::getTW;

namespace {

QString fileName(const QVariant &url)
{
    // Each result entry is a URL string held in a QVariant; the last part of its path is what the
    // frame-name checks compare.
    return QUrl(url.toString()).fileName();
}

QString localFile(const QVariant &url)
{
    return QUrl(url.toString()).toLocalFile();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, so two missing files compare as equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Entries of the temporary location.
QSet<QString> tempEntries()
{
    // Hidden entries are listed too, so dot-named folders an import leaves behind are also counted
    // in before-and-after comparisons.
    const QStringList entries = QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    return QSet<QString>(entries.cbegin(), entries.cend());
}

// An import of one source held by the sleeping fake: its ffmpeg has
// written a frame and sleeps once started().
struct SleepingImport
{
    // The fake is constructed first so the import finds it. The watcher comes before the spies,
    // and the future is set only once both spies listen, so a signal sent at once is not missed.
    SleepingImport(const QString &fakes, const QUrl &source)
        : fake(fakes, FakeFfmpeg::Sleeping)
        , finished(&watcher, &QFutureWatcherBase::finished)
        , canceled(&watcher, &QFutureWatcherBase::canceled)
    {
        watcher.setFuture(getTW()->getFramesOfAnimations({source}));
    }
    // True once the fake has recorded a pid and the frame folder it wrote into, that is, once
    // ffmpeg has begun and sleeps.
    bool started() const { return !fake.pids().isEmpty() && !fake.lastFolder().isEmpty(); }

    FakeFfmpeg fake;
    QFutureWatcher<QVariantList> watcher;
    QSignalSpy finished;
    QSignalSpy canceled;
};

} // namespace

// The cases share the controller's main temporary directory and the fixtures made once in
// initTestCase. When the temporary location is missing, init skips every case but
// missingTempDirectory.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void mixedImport();
    void sameNames();
    void longMovie();
    void percentName();
    void failures_data();
    void failures();
    void unreadableAmongMany();
    void cancel();
    void cancelAfterFinish();
    void secondCall();
    void emptyList();
    void quitMidRun();
    void missingTempDirectory();
    void isTempDirectory_data();
    void isTempDirectory();
    void notRegularFiles();
    void noFrames();
    void longSourceName();
    void outputWhileRunning();

private:
    // Runs one import to its end (through a watcher) and returns its result.
    void runImport(const QList<QUrl> &urls, QVariantList &result, int timeout = 30000);
    // Fixtures sit under HOME, outside the temporary location, so stills from there are returned
    // as they are and not copied.
    QUrl fixture(const QString &name) const { return QUrl::fromLocalFile(m_fixtures + '/' + name); }

    // Set once in initTestCase; when true, only clip.mp4 and the hand-written fixtures and still
    // are made, and most cases are skipped.
    bool m_tempMissing = false;
    // The watcher's progress text as left by the last runImport call.
    QString m_lastProgressText;
    QString m_fixtures;
    // Empty while the temporary location is missing.
    QString m_stillInTemp;
    // Under HOME, not in the temporary location, so the fakes' files are never among the entries
    // an import is checked for.
    std::unique_ptr<QTemporaryDir> m_fakes;
};

void TestImport::initTestCase()
{
    // ffmpeg's output goes to the debug log; keep the test log short.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QVERIFY2(!FakeFfmpeg::real().isEmpty(), "ffmpeg is needed");
    // Checked before TMPDIR is changed. A run with TMPDIR naming a missing folder leaves TMPDIR as
    // it is, which missingTempDirectory relies on.
    m_tempMissing = !QFileInfo(QDir::tempPath()).isDir();
    if (!m_tempMissing) {
        // A temporary location with a blank and a "%" in its name that
        // image2 would take for a frame number.
        const QString temp = QDir::tempPath() + QStringLiteral("/import tmp 50%d");
        QVERIFY(QDir().mkpath(temp));
        qputenv("TMPDIR", QFile::encodeName(temp));
        // The comparison confirms that QDir::tempPath() follows the new TMPDIR at once for the
        // rest of the run.
        QCOMPARE(QDir::tempPath(), temp);
    }

    // Fixtures outside the temporary location, under HOME.
    m_fixtures = QDir::homePath() + QStringLiteral("/fixtures");
    QVERIFY(QDir().mkpath(m_fixtures + QStringLiteral("/red")));
    QVERIFY(QDir().mkpath(m_fixtures + QStringLiteral("/blue")));
    const QStringList quiet{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i"};
    // setpts=N*N/TB/10 places frame n at n*n tenths of a second (0, 0.1, 0.4, 0.9 s), giving the
    // GIF and APNG uneven frame times. Passthrough import must still yield one PNG per frame, four
    // each.
    const QString vfr = QStringLiteral("setpts=N*N/TB/10");
    QList<QStringList> commands{
        quiet + QStringList{"testsrc=size=16x16:rate=10", "-frames:v", "5", "-c:v", "mpeg4", "clip.mp4"}};
    if (!m_tempMissing) {
        commands << quiet + QStringList{"testsrc=size=16x16:rate=10", "-frames:v", "4", "-vf", vfr, "-fps_mode", "vfr", "anim.gif"}
                 << quiet + QStringList{"testsrc=size=16x16:rate=10", "-frames:v", "4", "-vf", vfr, "-fps_mode", "vfr", "anim.apng"}
                 << quiet + QStringList{"testsrc=size=16x16:rate=10", "-frames:v", "4", "-vf", vfr, "-fps_mode", "vfr", "50%.gif"}
                 << quiet + QStringList{"color=c=red:size=16x16:rate=10", "-frames:v", "3", "-c:v", "mpeg4", "red/clip.mp4"}
                 << quiet + QStringList{"color=c=blue:size=16x16:rate=10", "-frames:v", "2", "-c:v", "mpeg4", "blue/clip.mp4"}
                 << quiet + QStringList{"testsrc=size=8x8:rate=25", "-frames:v", "1001", "-c:v", "mpeg4", "long.mp4"}
                 << quiet + QStringList{"testsrc=size=64x64:rate=10", "-frames:v", "120", "-c:v", "mpeg4", "whole.mp4"};
    }
    // The fixtures are encoded by parallel processes, then each one is waited on for up to a
    // minute and must exit with 0.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QStringList &arguments : commands) {
        auto run = std::make_unique<QProcess>();
        run->setWorkingDirectory(m_fixtures);
        // ffmpeg's error output goes to the test's own stderr, while its standard output is
        // captured and never read.
        run->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run->start(FakeFfmpeg::real(), arguments);
        runs.push_back(std::move(run));
    }
    for (auto &run : runs) {
        QVERIFY(run->waitForFinished(60000));
        QCOMPARE(run->exitCode(), 0);
    }

    // A GIF of a screen and no image: ffmpeg reads it, writes nothing and
    // exits with 0.
    QFile empty(m_fixtures + QStringLiteral("/empty.gif"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    // The count of 14 is given because the data holds zero bytes, which would end a C string
    // early.
    empty.write(QByteArray("GIF89a\x10\x00\x10\x00\x00\x00\x00\x3b", 14));
    empty.close();

    QFile bad(m_fixtures + QStringLiteral("/bad.mp4"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a movie\n");
    bad.close();

    // Not a GIF at all, and a movie cut off at 20 KB, before its index.
    QFile text(m_fixtures + QStringLiteral("/x.gif"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just some words\n");
    text.close();
    if (!m_tempMissing) {
        QFile whole(m_fixtures + QStringLiteral("/whole.mp4"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray movie = whole.readAll();
        // Ensures the 20 KB cut really drops part of the movie, so the shortened file lacks what
        // follows it.
        QVERIFY2(movie.size() > 20 * 1024, "the movie to cut is too short");
        QFile cut(m_fixtures + QStringLiteral("/cut.mp4"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(movie.left(20 * 1024));
        cut.close();
    }

    QImage still(8, 6, QImage::Format_ARGB32);
    still.fill(qRgba(10, 200, 30, 255));
    QVERIFY(still.save(m_fixtures + QStringLiteral("/still.png")));
    if (!m_tempMissing) {
        // A second still inside the temporary location, in another colour, is used to check that
        // such a still is returned as a copy.
        m_stillInTemp = QDir::tempPath() + QStringLiteral("/still-in-temp.png");
        still.fill(qRgba(200, 10, 30, 255));
        QVERIFY(still.save(m_stillInTemp));
    }

    // QTemporaryDir replaces the trailing XXXXXX with random characters, so the fakes folder name
    // does not clash with another.
    m_fakes = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/fakes-XXXXXX"));
    QVERIFY(m_fakes->isValid());
}

void TestImport::init()
{
    if (m_tempMissing && QString(QTest::currentTestFunction()) != QLatin1String("missingTempDirectory"))
        QSKIP("the temporary location is missing");
}

// The spies listen before setFuture, so an already finished future is still seen. A run must
// finish once, not be canceled, and give exactly one result. A failed QCOMPARE here returns only
// from this helper, which is why callers check currentTestFailed afterwards.
void TestImport::runImport(const QList<QUrl> &urls, QVariantList &result, int timeout)
{
    result.clear();
    QFutureWatcher<QVariantList> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    QSignalSpy canceled(&watcher, &QFutureWatcherBase::canceled);
    watcher.setFuture(getTW()->getFramesOfAnimations(urls));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, timeout);
    QCOMPARE(canceled.count(), 0);
    QCOMPARE(watcher.future().resultCount(), 1);
    result = watcher.result();
    m_lastProgressText = watcher.progressText();
}

void TestImport::mixedImport()
{
    const QUrl still = fixture(QStringLiteral("still.png"));
    const QUrl stillInTemp = QUrl::fromLocalFile(m_stillInTemp);
    QSignalSpy errors(getTW(), &Tilewright::V1::TW::postError);
    QSignalSpy details(getTW(), &Tilewright::V1::TW::progressDetails);
    QVariantList result;
    runImport({still, fixture(QStringLiteral("clip.mp4")), fixture(QStringLiteral("anim.gif")),
               fixture(QStringLiteral("anim.apng")), stillInTemp},
              result);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(errors.count(), 0);
    QVERIFY(details.count() > 0);
    // The last progress detail names the last source, the still in the temporary location.
    QCOMPARE(details.last().first().toString(), stillInTemp.toString());
    // Every progress text reaches the future, the last one included.
    QCOMPARE(m_lastProgressText, stillInTemp.toString());
    // One still, five clip frames, four GIF frames, four APNG frames and the copied still: 15
    // entries, in source order.
    QCOMPARE(result.size(), 1 + 5 + 4 + 4 + 1);

    // A still outside the temporary location comes back as its own URL, not as a copy.
    QCOMPARE(result.first().toString(), still.toString());

    QStringList expected;
    for (int i = 1; i <= 5; ++i)
        expected << QStringLiteral("clip.mp4-frame%1.png").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 1; i <= 4; ++i)
        expected << QStringLiteral("anim.gif-frame%1.png").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 1; i <= 4; ++i)
        expected << QStringLiteral("anim.apng-frame%1.png").arg(i, 3, 10, QLatin1Char('0'));
    expected << QStringLiteral("still-in-temp.png");

    const QString main = getTW()->getMainTempDirectory();
    QVERIFY(!main.isEmpty());
    QSet<QString> seen;
    for (int i = 1; i < result.size(); ++i) {
        QCOMPARE(fileName(result.at(i)), expected.at(i - 1));
        const QString path = localFile(result.at(i));
        // Every frame and the copy lie inside the main temporary directory, and no two entries
        // share a path.
        QVERIFY2(path.startsWith(main + '/'), qPrintable(path));
        QVERIFY(!seen.contains(path));
        seen.insert(path);
    }
    // The still in the temporary location is a copy; the original stays.
    QVERIFY(QFileInfo::exists(m_stillInTemp));
    QCOMPARE(contents(localFile(result.last())), contents(m_stillInTemp));

    for (const QVariant &url : qAsConst(result)) {
        const QImage image(localFile(url));
        QVERIFY2(!image.isNull(), qPrintable(url.toString()));
        // Only the two stills, the first and the last entry, are not 16x16.
        if (url != result.first() && url != result.last())
            QCOMPARE(image.size(), QSize(16, 16));
    }
}

void TestImport::sameNames()
{
    const QUrl red = fixture(QStringLiteral("red/clip.mp4"));
    const QUrl blue = fixture(QStringLiteral("blue/clip.mp4"));
    // Reads the centre pixel of each frame and writes r, b or ?, so the string shows which source
    // each frame came from and in what order.
    auto colours = [](const QVariantList &urls) {
        QString text;
        for (const QVariant &url : urls) {
            const QColor c = QImage(localFile(url)).pixelColor(8, 8);
            text += c.red() > 150 && c.blue() < 100 ? 'r' : c.blue() > 150 && c.red() < 100 ? 'b' : '?';
        }
        return text;
    };

    QVariantList first;
    runImport({red, blue}, first);
    QVERIFY(!QTest::currentTestFailed());
    // The red clip has three frames and the blue one two, so the frames keep the sources' order.
    QCOMPARE(colours(first), QStringLiteral("rrrbb"));
    QMap<QString, QByteArray> before;
    for (const QVariant &url : qAsConst(first))
        before.insert(url.toString(), contents(localFile(url)));

    QVariantList second;
    runImport({blue, red}, second);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(colours(second), QStringLiteral("bbrrr"));

    // The second import of sources with the same file names gets fresh paths, and the first
    // import's frames keep their bytes, so neither run overwrites the other.
    for (const QVariant &url : qAsConst(second))
        QVERIFY(!before.contains(url.toString()));
    QCOMPARE(colours(first), QStringLiteral("rrrbb"));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(contents(localFile(it.key())), it.value());
}

void TestImport::longMovie()
{
    QVariantList result;
    runImport({fixture(QStringLiteral("long.mp4"))}, result, 60000);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result.size(), 1001);
    QCOMPARE(fileName(result.at(0)), QStringLiteral("long.mp4-frame001.png"));
    QCOMPARE(fileName(result.at(998)), QStringLiteral("long.mp4-frame999.png"));
    // %03d is only a minimum width, so frame 1000 has four digits. Index 999 must be frame1000,
    // although frame1000 would sort before frame999 by name.
    QCOMPARE(fileName(result.at(999)), QStringLiteral("long.mp4-frame1000.png"));
    QCOMPARE(fileName(result.at(1000)), QStringLiteral("long.mp4-frame1001.png"));
}

void TestImport::percentName()
{
    QVariantList result;
    // A % in the source name would be read as a format by image2; the frame names keep it
    // unchanged.
    runImport({fixture(QStringLiteral("50%.gif"))}, result);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(fileName(result.at(i)), QStringLiteral("50%.gif-frame%1.png").arg(i + 1, 3, 10, QLatin1Char('0')));
        QVERIFY(!QImage(localFile(result.at(i))).isNull());
    }
}

void TestImport::failures_data()
{
    QTest::addColumn<int>("fake");
    QTest::addColumn<QString>("source");
    // -1 means no fake is made, so the real ffmpeg rejects the file. The other rows cast a fake
    // kind to int for the table column.
    QTest::newRow("rejected by ffmpeg") << -1 << "bad.mp4";
    QTest::newRow("start failure") << int(FakeFfmpeg::StartFailure) << "clip.mp4";
    QTest::newRow("crash") << int(FakeFfmpeg::Crash) << "clip.mp4";
    QTest::newRow("partial output") << int(FakeFfmpeg::PartialOutput) << "clip.mp4";
}

void TestImport::failures()
{
    QFETCH(int, fake);
    QFETCH(QString, source);

    // Called first so the main directory already exists and is not counted among the entries the
    // import adds.
    getTW()->getMainTempDirectory();
    const QSet<QString> before = tempEntries();
    std::unique_ptr<FakeFfmpeg> program;
    if (fake >= 0)
        program = std::make_unique<FakeFfmpeg>(m_fakes->path(), FakeFfmpeg::Kind(fake));

    QSignalSpy errors(getTW(), &Tilewright::V1::TW::postError);
    QVariantList result;
    const QUrl still = fixture(QStringLiteral("still.png"));
    // The failing source sits between two stills, so the result shows the import going on after a
    // failure.
    runImport({still, fixture(source), still}, result);
    QVERIFY(!QTest::currentTestFailed());
    // That file is refused; the others are imported.
    QCOMPARE(result, (QVariantList{still.toString(), still.toString()}));
    QCOMPARE(errors.count(), 1);
    const QVariantMap error = errors.first().first().toMap();
    QCOMPARE(error.value(QStringLiteral("title")).toString(), QStringLiteral("Import Movie Error"));
    const QString description = error.value(QStringLiteral("description")).toString();
    // The description is "Could not import", the local path and a newline, followed by the reason.
    const QString head = QStringLiteral("Could not import ") + fixture(source).toLocalFile() + QLatin1Char('\n');
    QVERIFY2(description.startsWith(head), qPrintable(description));
    // The reason is one line, not empty.
    QVERIFY2(description.size() > head.size() && !description.mid(head.size()).contains(QLatin1Char('\n')),
             qPrintable(description));
    if (fake == FakeFfmpeg::PartialOutput) {
        QCOMPARE(program->calls().size(), 1);
        // The partial frame was written, and went with its folder.
        QVERIFY(!program->lastFolder().isEmpty());
        QVERIFY(!QFileInfo::exists(program->lastFolder()));
    }
    // No frame of that file is left in the temporary location.
    const QSet<QString> added = tempEntries() - before;
    for (const QString &entry : added) {
        QDirIterator files(QDir::tempPath() + QLatin1Char('/') + entry, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QVERIFY2(!file.contains(source + QStringLiteral("-frame")), qPrintable(file));
        }
    }
}

// Thirty files, two of which ffmpeg cannot read: each of those is one record
// naming it, with ffmpeg's reason; the frames of all the others arrive.
void TestImport::unreadableAmongMany()
{
    const QUrl still = fixture(QStringLiteral("still.png"));
    const QUrl text = fixture(QStringLiteral("x.gif"));
    const QUrl cut = fixture(QStringLiteral("cut.mp4"));
    QList<QUrl> urls;
    for (int i = 0; i < 13; ++i)
        urls << still;
    urls << text << fixture(QStringLiteral("clip.mp4"));
    for (int i = 0; i < 13; ++i)
        urls << still;
    urls << cut << fixture(QStringLiteral("anim.gif"));
    QCOMPARE(urls.size(), 30);

    QSignalSpy errors(getTW(), &Tilewright::V1::TW::postError);
    QVariantList result;
    runImport(urls, result, 60000);
    QVERIFY(!QTest::currentTestFailed());
    // 26 stills, five clip frames and four GIF frames; x.gif and cut.mp4 add nothing.
    QCOMPARE(result.size(), 26 + 5 + 4);
    for (int i = 0; i < 13; ++i)
        QCOMPARE(result.at(i).toString(), still.toString());
    // The clip's frames take places 13 to 17, right after the first 13 stills. The other stills
    // follow at 18 to 30, then the GIF frames at 31 to 34.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(fileName(result.at(13 + i)), QStringLiteral("clip.mp4-frame%1.png").arg(i + 1, 3, 10, QLatin1Char('0')));
    for (int i = 0; i < 13; ++i)
        QCOMPARE(result.at(18 + i).toString(), still.toString());
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(fileName(result.at(31 + i)), QStringLiteral("anim.gif-frame%1.png").arg(i + 1, 3, 10, QLatin1Char('0')));
        QVERIFY(!QImage(localFile(result.at(31 + i))).isNull());
    }

    QCOMPARE(errors.count(), 2);
    const QList<QUrl> refused{text, cut};
    for (int i = 0; i < 2; ++i) {
        const QVariantMap error = errors.at(i).first().toMap();
        QCOMPARE(error.value(QStringLiteral("title")).toString(), QStringLiteral("Import Movie Error"));
        const QString description = error.value(QStringLiteral("description")).toString();
        // After the newline comes ffmpeg's own error line, which starts with the path.
        QCOMPARE(description, QStringLiteral("Could not import ") + refused.at(i).toLocalFile() + QLatin1Char('\n')
                                  + refused.at(i).toLocalFile()
                                  + QStringLiteral(": Invalid data found when processing input"));
    }
}

void TestImport::cancel()
{
    const QSet<QString> before = tempEntries();
    QString folder;
    qint64 pid = 0;
    {
        SleepingImport import(m_fakes->path(), fixture(QStringLiteral("clip.mp4")));
        // Waits until the fake has written its frame and sleeps, so the cancel meets a running
        // ffmpeg and an existing frame folder.
        QTRY_VERIFY_WITH_TIMEOUT(import.started(), 10000);
        pid = import.fake.pids().first();
        folder = import.fake.lastFolder();
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(FakeFfmpeg::processExists(pid));

        getTW()->cancelImport();
        // These checks run straight after cancelImport without the event loop, so the child is
        // gone and the folder and its parent are removed before the call returns.
        QVERIFY(!FakeFfmpeg::processExists(pid));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!QFileInfo::exists(QFileInfo(folder).path()));
        QTRY_COMPARE(import.canceled.count(), 1);
        // The future is reported canceled, and no finished signal follows within 500 ms.
        QVERIFY(!import.finished.wait(500));
        QVERIFY(!import.watcher.future().isFinished());
    }
    // Among the new entries only the main temporary directory may remain.
    QCOMPARE(tempEntries() - before - QSet<QString>{QFileInfo(getTW()->getMainTempDirectory()).fileName()},
             QSet<QString>());

    // A new import starts at once.
    QVariantList result;
    runImport({fixture(QStringLiteral("clip.mp4"))}, result);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result.size(), 5);
}

void TestImport::cancelAfterFinish()
{
    QVariantList result;
    runImport({fixture(QStringLiteral("clip.mp4"))}, result);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result.size(), 5);
    // A cancel with no run in progress keeps the main directory and the finished import's frames.
    getTW()->cancelImport();
    QVERIFY(QFileInfo(getTW()->getMainTempDirectory()).isDir());
    for (const QVariant &url : qAsConst(result))
        QVERIFY(!QImage(localFile(url)).isNull());
}

void TestImport::secondCall()
{
    FakeFfmpeg slow(m_fakes->path(), FakeFfmpeg::Slow);
    QFutureWatcher<QVariantList> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(getTW()->getFramesOfAnimations({fixture(QStringLiteral("clip.mp4"))}));
    // Waits until the slow fake is running, so the second call meets an import in progress.
    QTRY_VERIFY_WITH_TIMEOUT(!slow.pids().isEmpty(), 10000);

    QSignalSpy errors(getTW(), &Tilewright::V1::TW::postError);
    // A call while another import runs gets a future that is already started, finished and
    // canceled, with no result. No error is posted, and the first run still ends normally with one
    // ffmpeg call.
    const QFuture<QVariantList> refused = getTW()->getFramesOfAnimations({fixture(QStringLiteral("anim.gif"))});
    QVERIFY(refused.isStarted());
    QVERIFY(refused.isFinished());
    QVERIFY(refused.isCanceled());
    QCOMPARE(refused.resultCount(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QVERIFY(!watcher.isCanceled());
    QCOMPARE(watcher.result().size(), 5);
    QCOMPARE(fileName(watcher.result().first()), QStringLiteral("clip.mp4-frame001.png"));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(slow.calls().size(), 1);
}

void TestImport::emptyList()
{
    QVariantList result{QStringLiteral("not cleared")};
    // An empty source list still finishes with one result, an empty list.
    runImport({}, result);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result, QVariantList());
}

void TestImport::quitMidRun()
{
    SleepingImport import(m_fakes->path(), fixture(QStringLiteral("clip.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(import.started(), 10000);

    // aboutToQuit is a signal, so invoking it by name sends it as at shutdown without quitting.
    // The fake is already dead and the frame folder's parent removed when the call returns.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    QVERIFY(!FakeFfmpeg::processExists(import.fake.pids().first()));
    QVERIFY(!QFileInfo::exists(QFileInfo(import.fake.lastFolder()).path()));
    QTRY_COMPARE(import.canceled.count(), 1);
    QCOMPARE(import.finished.count(), 0);
}

void TestImport::missingTempDirectory()
{
    if (!m_tempMissing)
        QSKIP("runs with TMPDIR pointing at a missing folder");
    FakeFfmpeg logging(m_fakes->path(), FakeFfmpeg::Logging);
    QSignalSpy errors(getTW(), &Tilewright::V1::TW::postError);
    QVariantList result{QStringLiteral("not cleared")};
    runImport({fixture(QStringLiteral("still.png")), fixture(QStringLiteral("clip.mp4"))}, result);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result, QVariantList());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().toMap().value(QStringLiteral("title")).toString(),
             QStringLiteral("Import Movie Error"));
    // No source reached ffmpeg: the import stops with a single error before any file, the still
    // included, and the missing folder is not created.
    QCOMPARE(logging.calls(), QStringList());
    QVERIFY(!QFileInfo::exists(QDir::tempPath()));
}

void TestImport::isTempDirectory_data()
{
    const QString temp = QDir::tempPath();
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("expected");
    QTest::newRow("inside") << QUrl::fromLocalFile(temp + "/x") << true;
    QTest::newRow("itself") << QUrl::fromLocalFile(temp) << true;
    QTest::newRow("encoded inside") << QUrl::fromLocalFile(temp + "/a b%/x.png") << true;
    // temp + foo shares the location's prefix but is another folder, so a path counts as inside
    // only with a separator after the location.
    QTest::newRow("sibling prefix") << QUrl::fromLocalFile(temp + "foo/x") << false;
    // The raw string starts with the location and a slash, yet /../x leads outside it, so the
    // result is false.
    QTest::newRow("dot-dot out") << QUrl::fromLocalFile(temp + "/../x") << false;
    // An http URL with the same path is not a local file.
    QTest::newRow("not a file url") << QUrl(QStringLiteral("http://h") + temp + "/x") << false;
    QTest::newRow("home") << QUrl::fromLocalFile(QDir::homePath() + "/x") << false;
}

void TestImport::isTempDirectory()
{
    QFETCH(QUrl, url);
    QFETCH(bool, expected);
    QCOMPARE(getTW()->isTempDirectory(url), expected);
}

// A named pipe would block ffmpeg (and the image loader) for ever, a folder
// is no picture: each such source is one record, the other files go on, and
// no ffmpeg is started for them.
void TestImport::notRegularFiles()
{
    const QString pipes = QDir::homePath() + QStringLiteral("/pipes");
    // A folder named like a movie, which is not a picture.
    QVERIFY(QDir().mkpath(pipes + QStringLiteral("/folder.mp4")));
    for (const char *name : {"x.gif", "x.png"}) {
        const QString path = pipes + QLatin1Char('/') + QLatin1String(name);
        // Removed first because mkfifo fails on a name that already exists, as after an earlier
        // run of this case.
        QFile::remove(path);
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    }
    FakeFfmpeg logging(m_fakes->path(), FakeFfmpeg::Logging);
    QSignalSpy errors(getTW(), &Tilewright::V1::TW::postError);
    const QUrl still = fixture(QStringLiteral("still.png"));
    QVariantList result;
    runImport({QUrl::fromLocalFile(pipes + QStringLiteral("/x.gif")), still,
               QUrl::fromLocalFile(pipes + QStringLiteral("/x.png")),
               QUrl::fromLocalFile(pipes + QStringLiteral("/folder.mp4")), fixture(QStringLiteral("clip.mp4"))},
              result);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result.size(), 1 + 5);
    QCOMPARE(result.first().toString(), still.toString());
    QCOMPARE(fileName(result.at(1)), QStringLiteral("clip.mp4-frame001.png"));

    QStringList records;
    for (const QList<QVariant> &arguments : qAsConst(errors)) {
        const QVariantMap error = arguments.first().toMap();
        records << error.value(QStringLiteral("title")).toString() + QLatin1Char('|')
                       + QFileInfo(error.value(QStringLiteral("description")).toString().section(QLatin1Char('\n'), 0, 0))
                             .fileName();
    }
    // One record per such source, in source order. The .png pipe gets the Import Error title, and
    // the .gif pipe and the folder get Import Movie Error.
    QCOMPARE(records, (QStringList{"Import Movie Error|x.gif", "Import Error|x.png", "Import Movie Error|folder.mp4"}));
    // Only clip.mp4 reached the Logging fake.
    QCOMPARE(logging.calls().size(), 1);
    QVERIFY(logging.calls().first().contains(QStringLiteral("clip.mp4")));
}

// ffmpeg exits with 0 having written no frame: that file is an error, the
// other files of the import go on.
void TestImport::noFrames()
{
    QSignalSpy errors(getTW(), &Tilewright::V1::TW::postError);
    const QUrl still = fixture(QStringLiteral("still.png"));
    const QUrl empty = fixture(QStringLiteral("empty.gif"));
    QVariantList result;
    runImport({still, empty, fixture(QStringLiteral("clip.mp4"))}, result);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result.size(), 1 + 5);
    QCOMPARE(result.first().toString(), still.toString());
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(fileName(result.at(i)), QStringLiteral("clip.mp4-frame%1.png").arg(i, 3, 10, QLatin1Char('0')));
    // empty.gif gives one record, and its neighbours' frames arrive as usual.
    QCOMPARE(errors.count(), 1);
    const QVariantMap error = errors.first().first().toMap();
    QCOMPARE(error.value(QStringLiteral("title")).toString(), QStringLiteral("Import Movie Error"));
    const QString description = error.value(QStringLiteral("description")).toString();
    QVERIFY2(description.startsWith(QStringLiteral("Could not import ") + empty.toLocalFile() + QLatin1Char('\n')),
             qPrintable(description));
}

// A legal 250-byte source name plus "-frame001.png" is longer than a file
// name may be: the stem is cut so the frame names fit, numbering kept, and
// the import (the still with it) goes through.
void TestImport::longSourceName()
{
    // 246 letters plus .gif make 250 bytes, a legal name, but adding -frame001.png would pass 255.
    const QString name = QString(246, QLatin1Char('n')) + QStringLiteral(".gif");
    QCOMPARE(QFile::encodeName(name).size(), 250);
    const QString source = m_fixtures + QLatin1Char('/') + name;
    // The copy is made once; later runs reuse the file under HOME.
    if (!QFileInfo::exists(source))
        QVERIFY(QFile::copy(m_fixtures + QStringLiteral("/anim.gif"), source));
    // Multi-byte characters are cut whole.
    const QString wide = QString(120, QChar(0x00e9)) + QStringLiteral(".gif");
    // 120 two-byte characters plus four ASCII bytes make 244 bytes.
    QCOMPARE(QFile::encodeName(wide).size(), 244);
    const QString wideSource = m_fixtures + QLatin1Char('/') + wide;
    if (!QFileInfo::exists(wideSource))
        QVERIFY(QFile::copy(m_fixtures + QStringLiteral("/anim.gif"), wideSource));

    QSignalSpy errors(getTW(), &Tilewright::V1::TW::postError);
    const QUrl still = fixture(QStringLiteral("still.png"));
    QVariantList result;
    runImport({still, QUrl::fromLocalFile(source), QUrl::fromLocalFile(wideSource)}, result);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(errors.count(), 0);
    QCOMPARE(result.size(), 1 + 4 + 4);
    QCOMPARE(result.first().toString(), still.toString());
    for (int i = 1; i < result.size(); ++i) {
        const QString frame = fileName(result.at(i));
        // Entries 1 to 4 come from the long name and 5 to 8 from the wide one, each numbered 1 to
        // 4.
        const int number = (i - 1) % 4 + 1;
        QVERIFY2(QFile::encodeName(frame).size() <= 255, qPrintable(frame));
        const QString ending = QStringLiteral("-frame%1.png").arg(number, 3, 10, QLatin1Char('0'));
        QVERIFY2(frame.endsWith(ending), qPrintable(frame));
        const QString stem = frame.left(frame.size() - ending.size());
        // The stem must be a prefix of its source name and longer than 200 characters for the long
        // name, or 100 for the wide one, so the name is cut, not dropped.
        QVERIFY2((i <= 4 ? name : wide).startsWith(stem) && stem.size() > 200 / (i <= 4 ? 1 : 2), qPrintable(stem));
        QVERIFY2(!QImage(localFile(result.at(i))).isNull(), qPrintable(frame));
    }
}

// ffmpeg's output reaches the progress details while it runs, not only at
// its end.
void TestImport::outputWhileRunning()
{
    FakeFfmpeg chatty(m_fakes->path(), FakeFfmpeg::Chatty);
    QSignalSpy details(getTW(), &Tilewright::V1::TW::progressDetails);
    QFutureWatcher<QVariantList> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(getTW()->getFramesOfAnimations({fixture(QStringLiteral("clip.mp4"))}));
    auto said = [&details] {
        for (const QList<QVariant> &arguments : qAsConst(details)) {
            if (arguments.first().toString().contains(QStringLiteral("chatty step one")))
                return true;
        }
        return false;
    };
    // The chatty fake prints its first step, then waits for its go file. Seeing that line while
    // its process still lives shows output is read as it arrives.
    QTRY_VERIFY_WITH_TIMEOUT(said(), 10000);
    // Still waiting for the go: the run has not ended.
    QCOMPARE(chatty.pids().size(), 1);
    QVERIFY(FakeFfmpeg::processExists(chatty.pids().first()));
    QCOMPARE(finished.count(), 0);

    // Creating the go file lets the fake go on and finish the run.
    QFile go(chatty.goFile());
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QCOMPARE(watcher.result().size(), 5);
}

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
