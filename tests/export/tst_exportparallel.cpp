#include "common/keyconstants.h"
#include "../common/errorrecords.h"
#include "controller/tw.h"
#include "export/imageutil.h"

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

void DLL_CALLCONV reportFreeImageMessage(FREE_IMAGE_FORMAT, const char *message)
{
    reportError(QStringLiteral("FreeImage Save Encounted"), QString::fromLatin1(message));
}

// Every entry of folder with a digest of its bytes (folders marked).
QStringList contents(const QString &folder)
{
    QStringList result;
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos) {
        if (info.isDir()) {
            result << info.fileName() + QStringLiteral("/");
            continue;
        }
        QFile file(info.filePath());
        file.open(QIODevice::ReadOnly);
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
    QSize m_cell{12, 10};

    // Runs one export with a pool of the given size into a fresh folder; its
    // records and what it wrote.
    void exportWith(const QString &mode, int threads, const QString &out, const QStringList &blockers,
                    QStringList &recordsSeen, QStringList &written)
    {
        QDir().mkpath(out);
        for (const QString &blocker : blockers)
            QDir().mkpath(out + QLatin1Char('/') + blocker);
        const int columns = 7;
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
        const int saved = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        QSignalSpy spy(getTW(), &V1::TW::postError);
        {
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
        clear.fill(Qt::transparent);
        const QString empty = sources + QStringLiteral("/clear.png");
        QVERIFY(QImageWriter(empty, "png").write(clear));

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
            case 3:
            case 4:
                // Cuts of one shared source, some larger than the cell.
                m_model << frameEntry(QUrl::fromLocalFile(shared).toString(),
                                      QRect(i % 20, i % 15, 5 + i % 17, 4 + i % 13),
                                      QRect(i % 20 + 1, i % 15, 3, 2 + i % 5));
                break;
            default: {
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
        exportWith(mode, 1, m_dir.filePath(mode + QStringLiteral("-serial-") + QString::number(blockers.size())),
                   blockers, serialRecords, serialFiles);
        // Missing and broken sources, up to the stop when there is one.
        QVERIFY(serialRecords.size() >= (blockers.isEmpty() ? 20 : 8));
        if (!blockers.isEmpty()) {
            QVERIFY(serialRecords.last().startsWith(QStringLiteral("FreeImage cannot write to a protected dir|")));
            QVERIFY(serialFiles.filter(QStringLiteral("f22.png ")).size() == 1);
            QVERIFY(serialFiles.filter(QStringLiteral("f24.png")).isEmpty());
        }
        for (int threads : {2, 8}) {
            QStringList parallelRecords, parallelFiles;
            exportWith(mode, threads,
                       m_dir.filePath(mode + QStringLiteral("-%1-%2").arg(threads).arg(blockers.size())),
                       blockers, parallelRecords, parallelFiles);
            QCOMPARE(parallelRecords, serialRecords);
            QCOMPARE(parallelFiles, serialFiles);
        }
    }
};

QTEST_GUILESS_MAIN(TestExportParallel)
#include "tst_exportparallel.moc"
