// Movie export: frames through the file export, then ffmpeg makes the movie
// or GIF, with progress signals and error records through the controller.

#include "common/keyconstants.h"
#include "controller/tempowner.h"
#include "controller/tw.h"
#include "export/imageutil.h"
#include "../controller/fakeffmpeg.h"
#include "../common/smalldisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Tilewright::getTW;

namespace {

// Every progress signal and error record of the controller, in order.
class Recorder
{
public:
    // Connects to the four progress and error signals of the controller returned by getTW(). Each
    // lambda appends a prefixed string to events, so a test can check the order of status,
    // details, error and finished across one run. Error records are also kept whole in errors,
    // because their description is checked.
    Recorder()
    {
        auto *tw = getTW();
        m_connections << QObject::connect(tw, &Tilewright::V1::TW::progressStatus, [this](const QVariant &v) {
            events << QStringLiteral("status:") + v.toString();
        });
        m_connections << QObject::connect(tw, &Tilewright::V1::TW::progressDetails, [this](const QVariant &v) {
            events << QStringLiteral("details:") + v.toString();
        });
        m_connections << QObject::connect(tw, &Tilewright::V1::TW::progressFinished, [this] {
            events << QStringLiteral("finished");
            ++finished;
        });
        m_connections << QObject::connect(tw, &Tilewright::V1::TW::postError, [this](const QVariant &v) {
            const QVariantMap error = v.toMap();
            events << QStringLiteral("error:") + error.value(QStringLiteral("title")).toString();
            errors << error;
        });
    }
    // The lambdas capture this, and the controller outlives every Recorder. Disconnecting here
    // keeps a later test's signals from writing into a destroyed Recorder.
    ~Recorder()
    {
        for (const auto &c : qAsConst(m_connections))
            QObject::disconnect(c);
    }
    // A copy would hold the same connection handles, whose lambdas still point at the original, so
    // copying and assignment are removed.
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Entries read "status:<text>", "details:<text>", "error:<title>" or "finished", in the order
    // the signals arrived.
    QStringList events;
    QList<QVariantMap> errors;
    // Counts progressFinished signals. The tests wait on it with QTRY_COMPARE_WITH_TIMEOUT to
    // learn that an asynchronous run has ended, e.g. a value of 2 after two exports in turn.
    int finished = 0;

    // Returns the index of the first event beginning with prefix, or -1. Tests use
    // indexOf("status:") == -1 to show that a run was refused before any status was sent.
    int indexOf(const QString &prefix) const
    {
        for (int i = 0; i < events.size(); ++i)
            if (events.at(i).startsWith(prefix))
                return i;
        return -1;
    }

private:
    // Handles of the four connections, kept only so the destructor can break them.
    QList<QMetaObject::Connection> m_connections;
};

// Folders in the temporary location that hold movie frames.
QStringList frameFolders()
{
    // Scans only the direct subfolders of QDir::tempPath(). A folder counts when it holds
    // movieFrame0.png, the first frame under the frame name set in request(). Tests count these
    // folders to see whether an export created, replaced or removed its frames.
    QStringList folders;
    const QFileInfoList entries = QDir(QDir::tempPath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        if (QFileInfo::exists(entry.absoluteFilePath() + QStringLiteral("/movieFrame0.png")))
            folders << entry.absoluteFilePath();
    return folders;
}

// Runs ffprobe on the first video stream. -count_frames makes nb_read_frames the number of frames
// actually decoded, and "default=nw=1" prints bare key=value lines.
QMap<QString, QString> probe(const QString &file)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=nb_read_frames,pix_fmt,width,height,r_frame_rate", "-of", "default=nw=1", file});
    QMap<QString, QString> values;
    // If ffprobe does not end within 30 s, the map comes back empty, so every later comparison
    // against it fails instead of hanging.
    if (!ffprobe.waitForFinished(30000))
        return values;
    for (const QString &line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const int eq = line.indexOf('=');
        // eq > 0 skips lines without '=' and lines with an empty key.
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

} // namespace

class TestMovie : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void exportsInTurn();
    void gif();
    void failures_data();
    void failures();
    void hangingPalette();
    void requestWhileRunning();
    void exporterDestroyedMidRun();
    void missingFrame();
    void firstMissingFrame_data();
    void firstMissingFrame();
    void quitMidRun();
    void missingTempDirectory();
    void writesBesideTarget();
    void leftOutputSwept();
    void brokenRunKeepsTarget_data();
    void brokenRunKeepsTarget();
    void firstCauseOnly_data();
    void firstCauseOnly();
    void fullDisk();
    void fullDiskChild_data();
    void fullDiskChild();

private:
    // Builds a six-frame movie request; cell sets the square cell size, and the frames themselves
    // stay 15x15.
    QVariantMap request(const QString &extension, int cell = 15) const;

    // Set when the temporary location is not a folder; init() then skips every test except
    // missingTempDirectory.
    bool m_tempMissing = false;
    QString m_sources;
    QString m_output;
    std::unique_ptr<QTemporaryDir> m_fakes;
};

void TestMovie::initTestCase()
{
    // Silences debug output for the whole run.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QVERIFY2(!FakeFfmpeg::real().isEmpty(), "ffmpeg is needed");
    // TMPDIR is only redirected when the given temporary location exists. Otherwise the missing
    // folder is kept so that missingTempDirectory can use it.
    m_tempMissing = !QFileInfo(QDir::tempPath()).isDir();
    if (!m_tempMissing) {
        // A temporary location with blanks and a "%" in its name that image2
        // would take for a frame number.
        const QString temp = QDir::tempPath() + QStringLiteral("/movie tmp 50%d");
        QVERIFY(QDir().mkpath(temp));
        // Once TMPDIR is set, QDir::tempPath() returns the new folder; the next check proves it,
        // so frameFolders() scans this folder.
        qputenv("TMPDIR", QFile::encodeName(temp));
        QCOMPARE(QDir::tempPath(), temp);
    }

    // Six 15x15 frames, each with a transparent top-left corner.
    m_sources = QDir::homePath() + QStringLiteral("/sources");
    m_output = QDir::homePath() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(m_sources));
    QVERIFY(QDir().mkpath(m_output));
    // Hues i * 60 give 0, 60, ..., 300, so each of the six frames has its own colour. The 4x4
    // transparent corner is what gif() checks at pixel (0,0), with (8,8) as the opaque control.
    for (int i = 0; i < 6; ++i) {
        QImage image(15, 15, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 60, 255, 255));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
        QVERIFY(image.save(m_sources + QStringLiteral("/src%1.png").arg(i)));
    }
    // The folder is made under the home folder, so it exists even when the temporary location is
    // missing, as missingTempDirectory needs.
    m_fakes = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/fakes-XXXXXX"));
    QVERIFY(m_fakes->isValid());
}

void TestMovie::init()
{
    // The function name is compared as a string because QTest::currentTestFunction() returns a C
    // string.
    if (m_tempMissing && QString(QTest::currentTestFunction()) != QLatin1String("missingTempDirectory"))
        QSKIP("the temporary location is missing");
}

// Frames 0 to 5 inclusive make six entries, matching the six frames read back by probe() and
// QImageReader. Each entry clips its whole 15x15 source and has an empty trim rectangle. Frames
// are written as 32-bit PNG named movieFrame<n>.png at 24 fps.
QVariantMap TestMovie::request(const QString &extension, int cell) const
{
    QVariantList model;
    for (int i = 0; i < 6; ++i) {
        QVariantMap entry;
        entry.insert(QStringLiteral("source"), QUrl::fromLocalFile(m_sources + QStringLiteral("/src%1.png").arg(i)).toString());
        entry.insert(QStringLiteral("imageSheetClippingRect"), QRect(0, 0, 15, 15));
        entry.insert(QStringLiteral("imageTrimRect"), QRect());
        model << entry;
    }
    QVariantMap r;
    r.insert(QStringLiteral("Model"), model);
    r.insert(QStringLiteral("cellSize"), QSize(cell, cell));
    r.insert(Tilewright::startFrameKey, 0);
    r.insert(Tilewright::endFrameKey, 5);
    r.insert(Tilewright::frameNameKey, QStringLiteral("movieFrame"));
    r.insert(Tilewright::fileExtKey, QStringLiteral("png"));
    r.insert(Tilewright::bitDepthKey, 32);
    r.insert(Tilewright::fileExtMovieKey, extension);
    r.insert(Tilewright::movieFPSKey, 24);
    return r;
}

// Two exports run one after the other on the same exporter.
void TestMovie::exportsInTurn()
{
    const QString clip = m_output + QStringLiteral("/clip.mp4");
    const QString clipmp4 = m_output + QStringLiteral("/clipmp4.mp4");
    QFile::remove(clip);
    QFile::remove(clipmp4);

    ImageUtil exporter;
    Recorder recorder;
    // The target has no suffix, and the first status event shows it as clip.mp4, so the extension
    // from the request is appended.
    exporter.processAsMovie(request(QStringLiteral("mp4")), m_output + QStringLiteral("/clip"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);

    QCOMPARE(recorder.errors.size(), 0);
    QVERIFY(recorder.events.size() >= 5);
    // The event order is fixed: the status naming the target, the details start text, at least one
    // further details line, then "status:Finished" and "finished" last.
    QCOMPARE(recorder.events.at(0), QStringLiteral("status:Exporting Movie: ") + clip);
    QCOMPARE(recorder.events.at(1), QStringLiteral("details:Starting Exporting of Movie"));
    QVERIFY(recorder.events.at(2).startsWith(QStringLiteral("details:")));
    QCOMPARE(recorder.events.at(recorder.events.size() - 2), QStringLiteral("status:Finished"));
    QCOMPARE(recorder.events.last(), QStringLiteral("finished"));

    const QMap<QString, QString> stream = probe(clip);
    QCOMPARE(stream.value("nb_read_frames"), QStringLiteral("6"));
    QCOMPARE(stream.value("pix_fmt"), QStringLiteral("yuv420p"));
    // The mp4 comes out as yuv420p at 16x16 from 15x15 frames; yuv420p needs even sides, so odd
    // ones are rounded up.
    QCOMPARE(stream.value("width"), QStringLiteral("16"));
    QCOMPARE(stream.value("height"), QStringLiteral("16"));
    QCOMPARE(stream.value("r_frame_rate"), QStringLiteral("24/1"));
    const QStringList firstFolders = frameFolders();
    QCOMPARE(firstFolders.size(), 1);

    // The second export gets the extension by the real suffix and replaces
    // the first one's frames folder.
    exporter.processAsMovie(request(QStringLiteral("mp4")), m_output + QStringLiteral("/clipmp4"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 2, 30000);
    QCOMPARE(recorder.errors.size(), 0);
    QVERIFY(QFileInfo(clipmp4).size() > 0);
    const QStringList secondFolders = frameFolders();
    QCOMPARE(secondFolders.size(), 1);
    // After a second run only one frames folder is left, and it is a new one.
    QVERIFY(secondFolders.first() != firstFolders.first());
    QVERIFY(!QFileInfo::exists(firstFolders.first()));
}

void TestMovie::gif()
{
    // The upper-case ".GIF" suffix is accepted as given; the reader below opens exactly this path.
    const QString path = m_output + QStringLiteral("/X.GIF");
    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(request(QStringLiteral("gif")), path);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);
    QCOMPARE(recorder.errors.size(), 0);

    QImageReader reader(path);
    QVERIFY(reader.canRead());
    QCOMPARE(reader.imageCount(), 6);
    const QImage first = reader.read();
    // Unlike the mp4, the GIF keeps the 15x15 size, and the transparent corner survives as alpha
    // 0.
    QCOMPARE(first.size(), QSize(15, 15));
    QCOMPARE(qAlpha(first.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(first.pixel(8, 8)), 255);

    const QStringList folders = frameFolders();
    QCOMPARE(folders.size(), 1);
    // A GIF run leaves palette.png in its frames folder beside the frames.
    QVERIFY(QFileInfo::exists(folders.first() + QStringLiteral("/palette.png")));
}

void TestMovie::failures_data()
{
    QTest::addColumn<int>("fake");
    QTest::addColumn<QString>("output");
    QTest::newRow("missing folder") << -1 << "missing/sub/clip.mp4";
    QTest::newRow("start failure") << int(FakeFfmpeg::StartFailure) << "clip.mp4";
    QTest::newRow("crash") << int(FakeFfmpeg::Crash) << "clip.mp4";
}

void TestMovie::failures()
{
    QFETCH(int, fake);
    QFETCH(QString, output);
    const QString path = m_output + '/' + output;
    // The FakeFfmpeg stays in place for the whole run and is removed when program goes out of
    // scope.
    std::unique_ptr<FakeFfmpeg> program;
    if (fake >= 0)
        program = std::make_unique<FakeFfmpeg>(m_fakes->path(), FakeFfmpeg::Kind(fake));

    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(request(QStringLiteral("mp4")), path);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);

    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().value(QStringLiteral("title")).toString(), QStringLiteral("Export Movie"));
    const QString description = recorder.errors.first().value(QStringLiteral("description")).toString();
    QVERIFY2(description.startsWith(QStringLiteral("Could not save ") + path + '\n'), qPrintable(description));
    if (fake == FakeFfmpeg::StartFailure || fake == FakeFfmpeg::Crash)
        QVERIFY2(description.size() > QString(QStringLiteral("Could not save ") + path + '\n').size(),
                 qPrintable(description));
    const int error = recorder.indexOf(QStringLiteral("error:"));
    QVERIFY(error >= 0);
    QCOMPARE(recorder.events.at(recorder.events.size() - 2), QStringLiteral("status:Finished"));
    QCOMPARE(recorder.events.last(), QStringLiteral("finished"));
    // The error record comes before the closing "status:Finished" and "finished" pair.
    QVERIFY(error < recorder.events.size() - 2);
}

void TestMovie::hangingPalette()
{
    FakeFfmpeg hanging(m_fakes->path(), FakeFfmpeg::HangingPalette);
    const QString path = m_output + QStringLiteral("/hang.gif");
    QFile::remove(path);
    ImageUtil exporter;
    // Long enough for the fake to start and write its id on a busy machine.
    exporter.setPalettePassTimeout(2000);
    Recorder recorder;
    QElapsedTimer clock;
    clock.start();
    // The call returns only after the palette pass has timed out; the error is therefore checked
    // right away, without a QTRY wait.
    exporter.processAsMovie(request(QStringLiteral("gif")), path);
    // Far below the 30 s of an unshortened wait.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));

    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().value(QStringLiteral("title")).toString(), QStringLiteral("Export Movie"));
    QVERIFY(recorder.errors.first().value(QStringLiteral("description")).toString().startsWith(
        QStringLiteral("Could not save ") + path));
    const QStringList calls = hanging.calls();
    // Only the palette pass ran; the exporter never started the encoding call.
    QCOMPARE(calls.size(), 1);
    QVERIFY(calls.first().contains(QStringLiteral("palettegen")));
    QCOMPARE(hanging.pids().size(), 1);
    // The hung process was ended, not left running.
    QVERIFY(!FakeFfmpeg::processExists(hanging.pids().first()));
    // No status was ever sent, and no target file was written.
    QCOMPARE(recorder.indexOf(QStringLiteral("status:")), -1);
    QVERIFY(!QFileInfo::exists(path));
}

void TestMovie::requestWhileRunning()
{
    FakeFfmpeg slow(m_fakes->path(), FakeFfmpeg::Slow);
    const QString first = m_output + QStringLiteral("/first.mp4");
    const QString second = m_output + QStringLiteral("/second.mp4");
    QFile::remove(first);
    QFile::remove(second);

    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(request(QStringLiteral("mp4")), first);
    // The frames folder already exists when processAsMovie returns, so the frames are written
    // before ffmpeg starts.
    const QStringList folders = frameFolders();
    QCOMPARE(folders.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!slow.pids().isEmpty(), 10000);

    // The second request is refused at once: one error naming the running target, no new frames
    // folder, and no "Exporting Movie" status for it.
    exporter.processAsMovie(request(QStringLiteral("mp4")), second);
    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().value(QStringLiteral("title")).toString(), QStringLiteral("Export Movie"));
    QCOMPARE(recorder.errors.first().value(QStringLiteral("description")).toString(),
             QStringLiteral("A movie export is already running: ") + first);
    QCOMPARE(frameFolders(), folders);
    QCOMPARE(recorder.events.count(QStringLiteral("status:Exporting Movie: ") + first), 1);
    QCOMPARE(recorder.indexOf(QStringLiteral("status:Exporting Movie: ") + second), -1);

    // The first run still finishes normally after the refusal, and only one ffmpeg call was made.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);
    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.events.at(recorder.events.size() - 2), QStringLiteral("status:Finished"));
    QCOMPARE(probe(first).value("nb_read_frames"), QStringLiteral("6"));
    QVERIFY(!QFileInfo::exists(second));
    QCOMPARE(slow.calls().size(), 1);
}

// Two exporters run at once; destroying one must not disturb the other.
void TestMovie::exporterDestroyedMidRun()
{
    FakeFfmpeg slow(m_fakes->path(), FakeFfmpeg::Slow);
    Recorder recorder;
    auto dying = std::make_unique<ImageUtil>();
    dying->processAsMovie(request(QStringLiteral("mp4")), m_output + QStringLiteral("/dying.mp4"));
    const QStringList dyingFolders = frameFolders();
    QCOMPARE(dyingFolders.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!slow.pids().isEmpty(), 10000);
    const qint64 pid = slow.pids().first();

    ImageUtil other;
    const QString otherPath = m_output + QStringLiteral("/other.mp4");
    QFile::remove(otherPath);
    other.processAsMovie(request(QStringLiteral("mp4")), otherPath);
    // Each running export has its own frames folder.
    QCOMPARE(frameFolders().size(), 2);

    // Destroying the exporter ends its ffmpeg process and removes its frames folder synchronously,
    // as the checks right after show.
    dying.reset();
    QVERIFY(!FakeFfmpeg::processExists(pid));
    QVERIFY(!QFileInfo::exists(dyingFolders.first()));

    // In all, one finished signal and no error record are seen, and the surviving run's movie has
    // all six frames.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);
    QCOMPARE(recorder.errors.size(), 0);
    QCOMPARE(probe(otherPath).value("nb_read_frames"), QStringLiteral("6"));
}

void TestMovie::missingFrame()
{
    // Frames written as .bmp leave no movieFrame<n>.png for the run.
    FakeFfmpeg logging(m_fakes->path(), FakeFfmpeg::Logging);
    QVariantMap r = request(QStringLiteral("mp4"));
    // BMP frames at 24 bits leave no movieFrame<n>.png files to find.
    r.insert(Tilewright::fileExtKey, QStringLiteral("bmp"));
    r.insert(Tilewright::bitDepthKey, 24);
    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(r, m_output + QStringLiteral("/gap.mp4"));
    // The gap is reported at once with the first missing frame's name, before any ffmpeg call or
    // status event.
    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().value(QStringLiteral("title")).toString(), QStringLiteral("Export Movie"));
    QVERIFY(recorder.errors.first().value(QStringLiteral("description")).toString().contains(
        QStringLiteral("movieFrame0.png")));
    QCOMPARE(logging.calls(), QStringList());
    QCOMPARE(recorder.indexOf(QStringLiteral("status:")), -1);
}

void TestMovie::firstMissingFrame_data()
{
    // present lists the frame numbers created, and count is how many frames firstMissingFrame
    // checks; missing is the expected name, or empty when none is missing.
    QTest::addColumn<QList<int>>("present");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("missing");
    QTest::newRow("complete") << QList<int>{0, 1, 2, 3} << 4 << QString();
    QTest::newRow("gap") << QList<int>{0, 1, 3} << 4 << "movieFrame2.png";
    QTest::newRow("last missing") << QList<int>{0, 1, 2} << 4 << "movieFrame3.png";
    QTest::newRow("first missing") << QList<int>{1, 2, 3} << 4 << "movieFrame0.png";
    // Frames at or above count are not looked at, so four present frames with count 2 are
    // complete.
    QTest::newRow("more than asked") << QList<int>{0, 1, 2, 3} << 2 << QString();
}

void TestMovie::firstMissingFrame()
{
    QFETCH(QList<int>, present);
    QFETCH(int, count);
    QFETCH(QString, missing);
    // The blank and "%" in the folder name show that the path is used as written, not as a
    // pattern.
    QTemporaryDir folder(QDir::homePath() + QStringLiteral("/gap 5%-XXXXXX"));
    QVERIFY(folder.isValid());
    // Only existence matters: empty files count as present frames.
    for (int n : present) {
        QFile frame(folder.filePath(QStringLiteral("movieFrame%1.png").arg(n)));
        QVERIFY(frame.open(QIODevice::WriteOnly));
    }
    // The result is the full path of the first gap, e.g. <folder>/movieFrame2.png for the row {0,
    // 1, 3}, or an empty string.
    const QString expected = missing.isEmpty() ? QString() : folder.path() + '/' + missing;
    QCOMPARE(ImageUtil::firstMissingFrame(folder.path(), QStringLiteral("movieFrame"), count), expected);
}

void TestMovie::quitMidRun()
{
    FakeFfmpeg slow(m_fakes->path(), FakeFfmpeg::Slow);
    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(request(QStringLiteral("mp4")), m_output + QStringLiteral("/quit.mp4"));
    const QStringList folders = frameFolders();
    QCOMPARE(folders.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!slow.pids().isEmpty(), 10000);

    // Emits the application's aboutToQuit signal by name, as a real quit would. The running export
    // must then end its ffmpeg and remove its frames at once, without an error record.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    QVERIFY(!FakeFfmpeg::processExists(slow.pids().first()));
    QVERIFY(!QFileInfo::exists(folders.first()));
    QCOMPARE(recorder.errors.size(), 0);
}

void TestMovie::missingTempDirectory()
{
    // Only runs when initTestCase found the temporary location missing.
    if (!m_tempMissing)
        QSKIP("runs with TMPDIR pointing at a missing folder");
    FakeFfmpeg logging(m_fakes->path(), FakeFfmpeg::Logging);
    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(request(QStringLiteral("mp4")), m_output + QStringLiteral("/notmp.mp4"));
    // The run fails before any frames, ffmpeg call, status event or target file.
    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().value(QStringLiteral("title")).toString(), QStringLiteral("Export Movie"));
    QCOMPARE(logging.calls(), QStringList());
    QCOMPARE(recorder.indexOf(QStringLiteral("status:")), -1);
    QVERIFY(!QFileInfo::exists(m_output + QStringLiteral("/notmp.mp4")));
}

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which can never equal the non-empty old content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries are included so leftover dot-named outputs show up, and sorting by name makes
    // the list comparable with an expected one.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder holding only an old target with known bytes.
QByteArray makeOldTarget(const QString &folder, const QString &name)
{
    // Any earlier content is removed, so the folder holds only the old target. An empty return
    // means setup failed, and every caller checks for that.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QByteArray old("the movie that was there");
    QFile file(folder + '/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size())
        return QByteArray();
    return old;
}

} // namespace

void TestMovie::writesBesideTarget()
{
    // ffmpeg's output is a new file beside the target with the target's
    // extension (ffmpeg picks the muxer by it), renamed over the target at
    // the end.
    FakeFfmpeg logging(m_fakes->path(), FakeFfmpeg::Logging);
    const QString folder = m_output + QStringLiteral("/beside");
    const QByteArray old = makeOldTarget(folder, QStringLiteral("clip.mp4"));
    QVERIFY(!old.isEmpty());
    // Read-write for the owner and read-only for group and others, to be checked against the file
    // that replaces it.
    QFile::setPermissions(folder + QStringLiteral("/clip.mp4"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(request(QStringLiteral("mp4")), folder + QStringLiteral("/clip.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);
    QCOMPARE(recorder.errors.size(), 0);

    const QStringList calls = logging.calls();
    QCOMPARE(calls.size(), 1);
    // The logged call's last space-separated word is the output path ffmpeg was given.
    const QString written = calls.first().split(' ').last();
    QCOMPARE(QFileInfo(written).absolutePath(), folder);
    QVERIFY2(written.endsWith(QStringLiteral(".mp4")) && written != folder + QStringLiteral("/clip.mp4"),
             qPrintable(written));
    // Afterwards only the target is left; the file ffmpeg wrote has been renamed over it.
    QCOMPARE(entriesOf(folder), QStringList{"clip.mp4"});
    QCOMPARE(probe(folder + QStringLiteral("/clip.mp4")).value("nb_read_frames"), QStringLiteral("6"));
    // The new target keeps the old file's permission bits, with group and other write still off.
    QCOMPARE(QFile::permissions(folder + QStringLiteral("/clip.mp4"))
                 & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                    | QFile::ReadOther | QFile::WriteOther),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// A run killed mid-export leaves its hidden output beside the target. The
// next export into that folder removes such files whose owner has ended
// here; those of living owners, of owners elsewhere and every other file
// stay.
void TestMovie::leftOutputSwept()
{
    const QString folder = m_output + QStringLiteral("/swept");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));

    // A `sleep 0` that has already ended gives a process id whose owner is gone.
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("0")});
    QVERIFY(ended.waitForStarted(10000));
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished(10000));
    // A `sleep 30` gives an owner that is still running during the export.
    QProcess living;
    living.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(living.waitForStarted(10000));

    using Tilewright::TempOwner;
    const QString here = TempOwner::placeId(TempOwner::thisPlace());
    TempOwner::Place otherPlace = TempOwner::thisPlace();
    // Changing pidNamespace gives a place id other than this one.
    otherPlace.pidNamespace += QLatin1Char('0');
    const QString there = TempOwner::placeId(otherPlace);
    // Leftover names follow ".<name>.tw-<pid>-<start>-<place>-<token>.<ext>". The two names of
    // ended owners here differ in base name and suffix, and both are swept even though this export
    // writes a GIF.
    const QString dead = QStringLiteral(".anim.tw-%1-1-%2-abc123.gif").arg(endedPid).arg(here);
    const QString deadOtherName = QStringLiteral(".other.tw-%1-1-%2-zz9zz9.mp4").arg(endedPid).arg(here);
    // Start time 0: the owner's start time was not known, its id still runs.
    const QString livingOther = QStringLiteral(".anim.tw-%1-0-%2-def456.gif").arg(living.processId()).arg(here);
    // The same ended id in another PID namespace, and in the older form
    // without a place: neither tells whether its owner still runs.
    const QString elsewhere = QStringLiteral(".anim.tw-%1-1-%2-jkl012.gif").arg(endedPid).arg(there);
    const QString olderForm = QStringLiteral(".anim.tw-%1-1-mno345.gif").arg(endedPid);
    // ownedName gives a name owned by this running process, so it must survive the sweep.
    const QString own = TempOwner::ownedName(QStringLiteral("anim"), QStringLiteral("ghi789"), QStringLiteral("gif"));
    // Named like an ended owner's output of this place, but with a suffix
    // no export gives its target.
    const QString notAMovie = QStringLiteral(".taxes.tw-%1-1-%2-backup.pdf").arg(endedPid).arg(here);
    // Names with fields missing, or not starting with a dot, are kept along with plain files.
    const QStringList kept{livingOther, elsewhere, olderForm, own, notAMovie, QStringLiteral(".anim.tw-abc123.gif"),
                           QStringLiteral("notes.tw-1-1-abc123.gif"), QStringLiteral("notes.txt")};
    for (const QString &name : QStringList{dead, deadOtherName} + kept) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(request(QStringLiteral("gif")), folder + QStringLiteral("/anim.gif"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);
    QCOMPARE(recorder.errors.size(), 0);
    // Expected: every kept name plus the new anim.gif; the two dead owners' files are gone.
    QStringList expected = kept + QStringList{QStringLiteral("anim.gif")};
    expected.sort();
    QCOMPARE(entriesOf(folder), expected);
    // Ends the helper process so it does not outlive the test.
    living.kill();
    living.waitForFinished(10000);
}

void TestMovie::brokenRunKeepsTarget_data()
{
    QTest::addColumn<int>("fake");
    QTest::addColumn<QString>("reason"); // part of the record's description
    // An empty reason is contained in any description, so that row checks only the title and the
    // first line.
    QTest::newRow("ffmpeg killed mid-export") << int(FakeFfmpeg::Truncating) << "";
    QTest::newRow("failed trailer, exit 0") << int(FakeFfmpeg::TrailerError) << "Error writing trailer";
}

void TestMovie::brokenRunKeepsTarget()
{
    QFETCH(int, fake);
    QFETCH(QString, reason);
    FakeFfmpeg program(m_fakes->path(), FakeFfmpeg::Kind(fake));
    const QString folder = m_output + QStringLiteral("/broken");
    const QString target = folder + QStringLiteral("/clip.mp4");
    const QByteArray old = makeOldTarget(folder, QStringLiteral("clip.mp4"));
    QVERIFY(!old.isEmpty());

    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(request(QStringLiteral("mp4")), target);
    if (fake == FakeFfmpeg::Truncating) {
        QTRY_VERIFY_WITH_TIMEOUT(!program.pids().isEmpty(), 10000);
        // Its partial output is there before the kill.
        QTRY_VERIFY_WITH_TIMEOUT(entriesOf(folder).size() == 2, 10000);
        QVERIFY(::kill(pid_t(program.pids().first()), SIGKILL) == 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);

    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().value(QStringLiteral("title")).toString(), QStringLiteral("Export Movie"));
    const QString description = recorder.errors.first().value(QStringLiteral("description")).toString();
    QVERIFY2(description.startsWith(QStringLiteral("Could not save ") + target + '\n'), qPrintable(description));
    QVERIFY2(description.contains(reason), qPrintable(description));
    // The old target keeps its bytes, and the partial output is removed.
    QCOMPARE(contentOf(target), old);
    QCOMPARE(entriesOf(folder), QStringList{"clip.mp4"});
}

void TestMovie::firstCauseOnly_data()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QString>("title");
    QTest::newRow("bit depth 16") << QVariantMap{{Tilewright::bitDepthKey, 16}}
                                  << "Unsupported Save Bit Depth";
    QTest::newRow("cell 0x15") << QVariantMap{{"cellSize", QSize(0, 15)}} << "Unsupported Cell Size";
    QTest::newRow("frame name a/b") << QVariantMap{{Tilewright::frameNameKey, "a/b"}}
                                    << "Save Error Invalid Frame Name";
}

void TestMovie::firstCauseOnly()
{
    // The frame export refuses the request: its record is the only one.
    QFETCH(QVariantMap, changes);
    QFETCH(QString, title);
    FakeFfmpeg logging(m_fakes->path(), FakeFfmpeg::Logging);
    QVariantMap r = request(QStringLiteral("mp4"));
    // Each row's values replace those of the default request.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        r.insert(it.key(), it.value());
    const QString target = m_output + QStringLiteral("/refused.mp4");
    QFile::remove(target);
    ImageUtil exporter;
    Recorder recorder;
    exporter.processAsMovie(r, target);
    // The refusal is synchronous: exactly one record with the frame export's title, no ffmpeg
    // call, no status and no target.
    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().value(QStringLiteral("title")).toString(), title);
    QCOMPARE(logging.calls(), QStringList());
    QCOMPARE(recorder.indexOf(QStringLiteral("status:")), -1);
    QVERIFY(!QFileInfo::exists(target));
}

void TestMovie::fullDisk()
{
    // The target's disk is full: the real ffmpeg fails to write (5.1 exits 0
    // after a failed trailer). Each row runs in a child process with the
    // target folder on a full 512 KiB tmpfs; the frames stay elsewhere.
    QTemporaryDir disk;
    QVERIFY(disk.isValid());
    // SMALL_DISK_RUN runs fullDiskChild in a child process on a 512 KiB disk that holds only the
    // target folder.
    SMALL_DISK_RUN("fullDiskChild", disk.path(), 512, SmallDisk::TargetOnly);
}

void TestMovie::fullDiskChild_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("gif") << "gif";
    QTest::newRow("mp4") << "mp4";
}

void TestMovie::fullDiskChild()
{
    const QString disk = SmallDisk::childFolder();
    // Outside the child there is no small disk, so the rows are skipped.
    if (disk.isEmpty())
        QSKIP("runs inside fullDisk only");
    QFETCH(QString, extension);
    // Removes the previous row's filler first, so the old target fits before the disk is filled
    // again.
    QFile::remove(disk + QStringLiteral("/filler"));
    const QString folder = disk + QStringLiteral("/out");
    const QString name = QStringLiteral("anim.") + extension;
    const QByteArray old = makeOldTarget(folder, name);
    QVERIFY(!old.isEmpty());
    // The disk is filled only after the old target is written, so any new output has no room.
    QVERIFY(SmallDisk::fill(disk));

    ImageUtil exporter;
    Recorder recorder;
    // A 64 pixel cell makes output too large for the filled disk; the longer 60 s wait allows for
    // the slower run.
    exporter.processAsMovie(request(extension, 64), folder + '/' + name);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 60000);
    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.errors.first().value(QStringLiteral("title")).toString(), QStringLiteral("Export Movie"));
    const QString description = recorder.errors.first().value(QStringLiteral("description")).toString();
    QVERIFY2(description.startsWith(QStringLiteral("Could not save ") + folder + '/' + name + '\n'),
             qPrintable(description));
    // The cause, as ffmpeg told it.
    QVERIFY2(description.contains(QStringLiteral("No space left on device")), qPrintable(description));
    // The failed write leaves the old target's bytes and no other file in the folder.
    QCOMPARE(contentOf(folder + '/' + name), old);
    QCOMPARE(entriesOf(folder), QStringList{name});
}

QTEST_GUILESS_MAIN(TestMovie)
#include "tst_movie.moc"
