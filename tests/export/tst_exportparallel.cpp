/*
 * Exports a 60-frame document as one sheet and as separate frame files, first with a one-thread
 * pool and then with two and eight threads, and compares each parallel run with the serial one.
 * FreeImage's own messages are routed into reportError so they join the compared records. A second
 * test cuts frames from generated square sources under a small in-flight byte bound. Using
 * Buffer's live and peak counters, it checks that the eight-thread run never maps more than the
 * bound while writing the same files as the serial run.
 */
#include "common/keyconstants.h"
#include "../common/errorrecords.h"
#include "controller/tw.h"
#include "export/imageutil.h"
#include "image/buffer.h"

#include <FreeImage.h>

#include <QCryptographicHash>
#include <QImageWriter>
#include <QThreadPool>
#include <QtTest>

using namespace Tilewright;

// The exports spread over the thread pool must write what the one-thread
// loop writes, byte for byte, and report the same records in the same order,
// on a document mixing good, unloadable and empty frames and frames cut from
// one shared source.
namespace {

// Installed with FreeImage_SetOutputMessage in initTestCase; it turns each FreeImage message into
// a record, so the message joins the order being compared.
void DLL_CALLCONV reportFreeImageMessage(FREE_IMAGE_FORMAT, const char *message)
{
    reportError(QStringLiteral("FreeImage Save Encounted"), QString::fromLatin1(message));
}

// Every entry of folder with a digest of its bytes (folders marked).
QStringList contents(const QString &folder)
{
    QStringList result;
    // Entries are sorted by name and include hidden and system files, so a stray file in either
    // run changes the list.
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos) {
        if (info.isDir()) {
            // A folder such as the blocker f23.png is listed as "f23.png/", with no digest.
            result << info.fileName() + QStringLiteral("/");
            continue;
        }
        QFile file(info.filePath());
        file.open(QIODevice::ReadOnly);
        // One line per file, "name hex-SHA-1", so two folders match only if both names and bytes
        // match.
        result << info.fileName() + QLatin1Char(' ')
                      + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
    }
    return result;
}

QVariantMap frameEntry(const QString &source, const QRect &clip, const QRect &trim)
{
    return {{QStringLiteral("version"), 1.0},
            {QStringLiteral("source"), source},
            {QStringLiteral("imageSheetClippingRect"), clip},
            {QStringLiteral("imageTrimRect"), trim}};
}

} // namespace

class TestExportParallel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QVariantList m_model;
    // Every frame is placed in a 12 by 10 cell.
    QSize m_cell{12, 10};

    // Runs one export with a pool of the given size into a fresh folder; its
    // records and what it wrote.
    void exportWith(const QString &mode, int threads, const QString &out, const QStringList &blockers,
                    QStringList &recordsSeen, QStringList &written)
    {
        // Blockers are made as folders before the export, so a frame file with that name cannot be
        // put in place.
        QDir().mkpath(out);
        for (const QString &blocker : blockers)
            QDir().mkpath(out + QLatin1Char('/') + blocker);
        const int columns = 7;
        // Rounds up: 60 frames over 7 columns give 9 rows, which with the 12 by 10 cell make a
        // canvas of 84 by 90.
        const int rows = (int(m_model.size()) + columns - 1) / columns;
        const QVariantMap request{{QStringLiteral("Model"), m_model},
                                  {QStringLiteral("cellSize"), m_cell},
                                  {QStringLiteral("columns"), columns},
                                  {QStringLiteral("canvasSize"),
                                   QSize(columns * m_cell.width(), rows * m_cell.height())},
                                  {startFrameKey, 0},
                                  {endFrameKey, m_model.size() - 1},
                                  {frameNameKey, QStringLiteral("f")},
                                  {fileExtKey, QStringLiteral("png")},
                                  {bitDepthKey, QStringLiteral("32")},
                                  {sheetPaddingKey, QSize(3, 2)}};
        // The global pool size is set for this run only and put back afterwards, so later runs and
        // tests see the original size.
        const int saved = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        QSignalSpy spy(getTW(), &V1::TW::postError);
        {
            // The ImageUtil lives only inside this block, so it is destroyed before the pool size
            // is restored and the records are read.
            ImageUtil util;
            if (mode == QLatin1String("files"))
                util.processAsFiles(request, QUrl::fromLocalFile(out));
            else
                util.processAsSheet(request, out + QStringLiteral("/sheet.png"));
        }
        QThreadPool::globalInstance()->setMaxThreadCount(saved);
        // Records name the run's own folder: compared without it.
        recordsSeen = records(spy).replaceInStrings(QDir::toNativeSeparators(out), QStringLiteral("OUT"));
        written = contents(out);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        getTW();
        FreeImage_SetOutputMessage(reportFreeImageMessage);
        const QString sources = m_dir.filePath(QStringLiteral("sources"));
        QDir().mkpath(sources);
        // A .png whose bytes do not decode as a picture; it is the broken source for every frame
        // with i % 6 == 1.
        QFile garbage(sources + QStringLiteral("/garbage.png"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("\x89PNG\r\n\x1a\n not a picture at all");
        garbage.close();
        QImage sheet(40, 30, QImage::Format_ARGB32);
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                sheet.setPixel(x, y, qRgba(x * 6, y * 8, (x ^ y) * 9, 128 + (x + y) % 128));
        const QString shared = sources + QStringLiteral("/shared.png");
        QVERIFY(QImageWriter(shared, "png").write(sheet));
        QImage clear(8, 8, QImage::Format_ARGB32);
        // A fully transparent picture, used as the source of the empty frames.
        clear.fill(Qt::transparent);
        const QString empty = sources + QStringLiteral("/clear.png");
        QVERIFY(QImageWriter(empty, "png").write(clear));

        // Sixty frames in six repeating kinds, chosen by i % 6: 0 is a missing file (10 frames), 1
        // the broken file (10), 2 the clear picture with an invalid trim rect (10), 3 and 4 cuts
        // of the shared sheet (20), and 5 a picture of its own (10).
        for (int i = 0; i < 60; ++i) {
            const QString own = sources + QStringLiteral("/own%1.png").arg(i);
            switch (i % 6) {
            case 0:
                m_model << frameEntry(QUrl::fromLocalFile(sources + QStringLiteral("/missing%1.png").arg(i)).toString(),
                                      QRect(0, 0, 8, 8), QRect());
                break;
            case 1:
                m_model << frameEntry(QUrl::fromLocalFile(garbage.fileName()).toString(),
                                      QRect(0, 0, 8, 8), QRect());
                break;
            case 2:
                m_model << frameEntry(QUrl::fromLocalFile(empty).toString(), QRect(0, 0, 8, 8),
                                      QRect(0, 0, -1, -1));
                break;
            // For i = 16 the clip is QRect(16, 1, 21, 7), wider than the 12-pixel cell, and the
            // trim is QRect(17, 1, 3, 3).
            case 3:
            case 4:
                // Cuts of one shared source, some larger than the cell.
                m_model << frameEntry(QUrl::fromLocalFile(shared).toString(),
                                      QRect(i % 20, i % 15, 5 + i % 17, 4 + i % 13),
                                      QRect(i % 20 + 1, i % 15, 3, 2 + i % 5));
                break;
            default: {
                // For i = 5 the picture is 8 by 7, and its clip covers all of it.
                QImage picture(3 + i % 9, 2 + i % 8, QImage::Format_ARGB32);
                picture.fill(qRgba(i * 4, 255 - i * 3, i * 7, 200 + i % 50));
                QVERIFY(QImageWriter(own, "png").write(picture));
                m_model << frameEntry(QUrl::fromLocalFile(own).toString(),
                                      QRect(QPoint(0, 0), picture.size()), QRect());
            }
            }
        }
    }

    void sameAsSerial_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("blockers");
        QTest::newRow("sheet") << "sheet" << QStringList();
        QTest::newRow("files") << "files" << QStringList();
        // f23.png is a folder: frame 23 cannot be put in place, which stops
        // the export there.
        QTest::newRow("files, a write fails") << "files" << QStringList{"f23.png"};
    }

    void sameAsSerial()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, blockers);
        QStringList serialRecords, serialFiles;
        // The folder name carries the blocker count, so the failing row writes apart from the
        // plain files row. With f23.png blocked, frames 0 to 22 are reached, and missing frames 0,
        // 6, 12, 18 plus broken frames 1, 7, 13, 19 give at least 8 records. Without a blocker,
        // ten of each give at least 20.
        exportWith(mode, 1, m_dir.filePath(mode + QStringLiteral("-serial-") + QString::number(blockers.size())),
                   blockers, serialRecords, serialFiles);
        // Missing and broken sources, up to the stop when there is one.
        QVERIFY(serialRecords.size() >= (blockers.isEmpty() ? 20 : 8));
        // The stop must be the last record, f22.png must be written and no later file such as
        // f24.png may appear; the trailing blank in "f22.png " matches a file line, not a folder
        // line.
        if (!blockers.isEmpty()) {
            QVERIFY(serialRecords.last().startsWith(QStringLiteral("FreeImage cannot write to a protected dir|")));
            QVERIFY(serialFiles.filter(QStringLiteral("f22.png ")).size() == 1);
            QVERIFY(serialFiles.filter(QStringLiteral("f24.png")).isEmpty());
        }
        // Pools of two and eight threads must match the serial records and files exactly, in the
        // same order.
        for (int threads : {2, 8}) {
            QStringList parallelRecords, parallelFiles;
            exportWith(mode, threads,
                       m_dir.filePath(mode + QStringLiteral("-%1-%2").arg(threads).arg(blockers.size())),
                       blockers, parallelRecords, parallelFiles);
            QCOMPARE(parallelRecords, serialRecords);
            QCOMPARE(parallelFiles, serialFiles);
        }
    }

    // A frame-file export on eight threads works on only as many frames at
    // once as their pictures fit the bound: the storage mapped at once
    // (decoded sources, cuts, cells, file bytes, and what the converters and
    // cells kept between jobs hold) stays within it, and the files are those
    // of the one-thread export.
    void framesInFlightWithinBound_data()
    {
        QTest::addColumn<int>("sources");   // distinct source files, each sourceSide square
        QTest::addColumn<int>("sourceSide");
        QTest::addColumn<int>("frames");    // frames cut from them in turn
        QTest::addColumn<int>("cellSide");
        // A 128 by 128 ARGB picture is 64 KiB, so five per frame is 320 KiB; two frames make 640
        // KiB, within 700 KiB, while three would make 960 KiB.
        QTest::addColumn<qint64>("bound");
        // Each frame counts 5 x 64 KiB: two at a time.
        QTest::newRow("a source per frame") << 24 << 128 << 24 << 128 << qint64(700) * 1024;
        // Each frame counts 3 MiB for its source: one at a time, and the
        // sheet is decoded once, not once per thread.
        QTest::newRow("frames sliced from one sheet") << 1 << 512 << 32 << 64 << (qint64(4) << 20);
    }

    void framesInFlightWithinBound()
    {
        QFETCH(int, sources);
        QFETCH(int, sourceSide);
        QFETCH(int, frames);
        QFETCH(int, cellSide);
        QFETCH(qint64, bound);
        // The data tag names the folder, with blanks turned into dashes, as in
        // bound-a-source-per-frame.
        const QString folder = m_dir.filePath(QStringLiteral("bound-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(folder));
        QStringList urls;
        for (int s = 0; s < sources; ++s) {
            QImage picture(sourceSide, sourceSide, QImage::Format_ARGB32);
            for (int y = 0; y < sourceSide; ++y)
                for (int x = 0; x < sourceSide; ++x)
                    picture.setPixel(x, y, qRgba((x + s) & 255, (y * 3) & 255, (x ^ y) & 255, 255));
            const QString path = folder + QStringLiteral("/source%1.png").arg(s);
            QVERIFY(QImageWriter(path, "png").write(picture));
            urls << QUrl::fromLocalFile(path).toString();
        }
        // Cuts per row and column of a source: 1 for the 128 row, so every cut is the whole
        // source, and 8 for the 512 row.
        const int across = sourceSide / cellSide;
        QVariantList model;
        for (int i = 0; i < frames; ++i) {
            // For i = 10 in the 512 row, x = (10 % 8) * 64 = 128 and y = (10 / 8 % 8) * 64 = 64.
            const QRect cut(QPoint((i % across) * cellSide, (i / across % across) * cellSide),
                            QSize(cellSide, cellSide));
            // Frames take the sources in turn by i % sources, so the 512 row cuts all 32 frames
            // from its single sheet.
            model << frameEntry(urls.at(i % sources), cut, QRect());
        }
        const QVariantMap request{{QStringLiteral("Model"), model},
                                  {QStringLiteral("cellSize"), QSize(cellSide, cellSide)},
                                  {startFrameKey, 0},
                                  {endFrameKey, frames - 1},
                                  {frameNameKey, QStringLiteral("f")},
                                  {fileExtKey, QStringLiteral("png")},
                                  {bitDepthKey, QStringLiteral("32")}};

        const int saved = QThreadPool::globalInstance()->maxThreadCount();
        const qint64 savedBound = ImageUtil::framesInFlightBytes();
        // written[0] holds the serial run and written[1] the pool run.
        QStringList written[2];
        qint64 peak = 0;
        QSignalSpy spy(getTW(), &V1::TW::postError);
        for (int run = 0; run < 2; ++run) {
            const QString out = folder + (run == 0 ? QStringLiteral("/serial") : QStringLiteral("/pool"));
            QVERIFY(QDir().mkpath(out));
            QThreadPool::globalInstance()->setMaxThreadCount(run == 0 ? 1 : 8);
            // The bound is set before each run and restored after both, as the pool size is.
            ImageUtil::setFramesInFlightBytes(bound);
            // Bytes already live before the run are subtracted, and the peak is reset, so only the
            // run's own mapping counts against the bound.
            const qint64 before = Buffer::liveBytes();
            Buffer::resetPeakBytes();
            {
                ImageUtil util;
                util.processAsFiles(request, QUrl::fromLocalFile(out));
            }
            // Only the eight-thread run's peak is checked; the serial run supplies the expected
            // files.
            if (run == 1)
                peak = Buffer::peakBytes() - before;
            written[run] = contents(out);
        }
        ImageUtil::setFramesInFlightBytes(savedBound);
        QThreadPool::globalInstance()->setMaxThreadCount(saved);
        // No record at all is allowed, since every source here exists and is a valid picture.
        QCOMPARE(records(spy), QStringList());
        // The serial folder must hold exactly one file per frame.
        QCOMPARE(written[0].size(), frames);
        QCOMPARE(written[1], written[0]);
        QVERIFY2(peak <= bound, qPrintable(QStringLiteral("%1 bytes mapped at once, bound %2").arg(peak).arg(bound)));
    }
};

QTEST_GUILESS_MAIN(TestExportParallel)
#include "tst_exportparallel.moc"
