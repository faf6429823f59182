/*
 * Checks, with QtTest, that QDeadSpace finds the used area of each frame. extractRects gives one
 * rectangle per image item, tight around that frame's content, and extractRectsPreserveLocation
 * gives every item the union of those areas across all items. initTestCase writes the fixture
 * pictures once into a temporary folder, and the tests then name them by relative path. itemsOf
 * turns file names and frame rectangles into the QVariantList the trimmer takes, and rectsOf wraps
 * the expected rectangles the same way, so whole result lists compare directly. Further tests
 * cover unreadable and non-local files, more frames than open descriptors, a thread pool against
 * one thread, and missing temporary storage.
 */
#include "controller/qdeadspace.h"
#include "../common/errorrecords.h"
#include "controller/qimagemodelitem.h"
#include "controller/tw.h"
#include "trimmerfixtures.h"

#include <QFile>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtTest>

#include <FreeImage.h>

#include <algorithm>

#include <sys/resource.h>

using Tilewright::QDeadSpace;
using Tilewright::ImageModelv1::QImageModelItem;

using TrimmerFixtures::transparent;
using TrimmerFixtures::withBlock;

namespace {

// Marker name: itemsOf puts a plain integer in its place instead of a picture item, so the tests
// can check how the trimmer treats entries that are not images.
const QString kNumber = QStringLiteral("#number");

// Pairs files[i] with rects[i] by position, so rects must be at least as long as files even though
// a number entry ignores its rectangle (the rows pass QRect() there). Each other name becomes a
// file URL under dir, converted to a string.
QVariantList itemsOf(const QString &dir, const QStringList &files, const QList<QRect> &rects)
{
    QVariantList items;
    for (int i = 0; i < files.size(); ++i) {
        if (files[i] == kNumber) {
            items.append(QVariant(42));
            continue;
        }
        const QString url = QUrl::fromLocalFile(dir + QLatin1Char('/') + files[i]).toString();
        items.append(QVariant::fromValue(QImageModelItem::createImageModelItem(rects[i], url)));
    }
    return items;
}

// Wraps each expected QRect in a QVariant, the form the trimmer's results take, so QCOMPARE can
// match whole lists, invalid QRect() entries included.
QVariantList rectsOf(const QList<QRect> &rects)
{
    QVariantList list;
    for (const QRect &rect : rects)
        list.append(QVariant(rect));
    return list;
}

} // namespace

class TestTrimmer : public QObject
{
    Q_OBJECT

private slots:
    // Must stay first: the shared converter has opened nothing yet.
    void missingAsFirstOpen();
    void initTestCase();
    void trim_data();
    void trim();
    void nonLocalUrlsAreNotOpened();
    void manyFrames();
    void parallelMatchesSerial();
    void storageFailure();

private:
    QString writeFixture(const QString &name, const QImage &image);

    QTemporaryDir m_dir;
};

QString TestTrimmer::writeFixture(const QString &name, const QImage &image)
{
    return TrimmerFixtures::savePng(m_dir, name, image);
}

// Reads a file that was never written and expects an invalid rectangle from both methods, so a
// lone unreadable frame adds no area to the union either.
void TestTrimmer::missingAsFirstOpen()
{
    QVERIFY(m_dir.isValid());
    Tilewright::getTW();
    QDeadSpace trimmer;
    const QRect frame(0, 0, 16, 16);
    const QVariantList items = itemsOf(m_dir.path(), {QStringLiteral("never.png")}, {frame});
    // A frame that cannot be read gets an invalid rectangle.
    QCOMPARE(trimmer.extractRects(items), rectsOf({QRect()}));
    QCOMPARE(trimmer.extractRectsPreserveLocation(items), rectsOf({QRect()}));
}

// Writes every shared fixture once. dotB's single pixel has alpha 1 of 255, so a nearly invisible
// pixel must still count as content. keyed is opaque white with a red 3x3 block, flat is one
// opaque colour throughout, and palette is an indexed picture with no alpha channel.
void TestTrimmer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Tilewright::getTW();

    writeFixture(QStringLiteral("border8.png"),
                 withBlock(transparent(QSize(64, 64)), QRect(8, 8, 48, 48), Qt::red));
    writeFixture(QStringLiteral("left.png"),
                 withBlock(transparent(QSize(32, 16)), QRect(0, 0, 16, 16), Qt::green));
    writeFixture(QStringLiteral("right.png"),
                 withBlock(transparent(QSize(32, 16)), QRect(16, 0, 16, 16), Qt::blue));
    writeFixture(QStringLiteral("clear.png"), transparent(QSize(16, 16)));
    QImage flat(16, 16, QImage::Format_ARGB32);
    flat.fill(QColor(200, 100, 50));
    writeFixture(QStringLiteral("flat.png"), flat);
    QImage palette(16, 16, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 255), qRgb(20, 200, 20)});
    palette.fill(0);
    for (int x = 3; x < 9; ++x)
        palette.setPixel(x, 5, 1);
    palette.setPixel(12, 12, 2);
    writeFixture(QStringLiteral("palette.png"), palette);
    writeFixture(QStringLiteral("dotA.png"),
                 withBlock(transparent(QSize(16, 16)), QRect(2, 3, 1, 1), Qt::white));
    writeFixture(QStringLiteral("dotB.png"),
                 withBlock(transparent(QSize(16, 16)), QRect(10, 12, 1, 1), QColor(0, 0, 0, 1)));
    QImage keyed(16, 16, QImage::Format_ARGB32);
    keyed.fill(Qt::white);
    writeFixture(QStringLiteral("keyed.png"), withBlock(keyed, QRect(2, 1, 3, 3), Qt::red));

    // A folder named like a picture, and a file that starts with the PNG signature but holds no
    // image, give two more ways for a read to fail besides a missing file.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.png")));
    QFile garbage(m_dir.filePath(QStringLiteral("garbage.png")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x89PNG\r\n\x1a\n this is not a picture");
}

// files and frames build the items. each is the expected extractRects result and all the expected
// extractRectsPreserveLocation result. Fully transparent and one-colour frames have nothing to
// trim and come back unchanged.
void TestTrimmer::trim_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<QRect>>("frames");
    QTest::addColumn<QList<QRect>>("each");
    QTest::addColumn<QList<QRect>>("all");

    const QRect cell(0, 0, 16, 16);
    const QRect wide(0, 0, 32, 16);
    QTest::newRow("transparent border 8")
        << QStringList{"border8.png"} << QList<QRect>{QRect(0, 0, 64, 64)}
        << QList<QRect>{QRect(8, 8, 48, 48)} << QList<QRect>{QRect(8, 8, 48, 48)};
    // Worked union: left's content (0,0,16,16) and right's (16,0,16,16) together span x 0 to 31,
    // giving (0,0,32,16), the whole wide frame, for both items.
    QTest::newRow("left and right halves")
        << QStringList{"left.png", "right.png"} << QList<QRect>{wide, wide}
        << QList<QRect>{QRect(0, 0, 16, 16), QRect(16, 0, 16, 16)} << QList<QRect>{wide, wide};
    QTest::newRow("fully transparent")
        << QStringList{"clear.png"} << QList<QRect>{cell} << QList<QRect>{cell} << QList<QRect>{cell};
    QTest::newRow("opaque one colour")
        << QStringList{"flat.png"} << QList<QRect>{cell} << QList<QRect>{cell} << QList<QRect>{cell};
    // The palette frame is expected back unchanged as (1,1,14,14), although its blue row and green
    // dot lie inside it.
    QTest::newRow("palette")
        << QStringList{"palette.png"} << QList<QRect>{QRect(1, 1, 14, 14)}
        << QList<QRect>{QRect(1, 1, 14, 14)} << QList<QRect>{QRect(1, 1, 14, 14)};
    QTest::newRow("opaque with key colour")
        << QStringList{"keyed.png"} << QList<QRect>{cell} << QList<QRect>{QRect(2, 1, 3, 3)}
        << QList<QRect>{QRect(2, 1, 3, 3)};
    // A frame that cannot be read gets an invalid rectangle, in its place,
    // so results stay paired with frames by position.
    QTest::newRow("missing after a good frame")
        << QStringList{"dotA.png", "missing.png", "dotB.png"} << QList<QRect>{cell, QRect(1, 2, 5, 6), cell}
        << QList<QRect>{QRect(2, 3, 1, 1), QRect(), QRect(10, 12, 1, 1)}
        << QList<QRect>{QRect(2, 3, 9, 10), QRect(), QRect(2, 3, 9, 10)};
    // Worked union, as in the row above: dotA's (2,3,1,1) and dotB's (10,12,1,1) span x 2 to 10
    // and y 3 to 12, so (2,3,9,10). The unreadable middle frame keeps QRect() and adds nothing.
    QTest::newRow("undecodable after a good frame")
        << QStringList{"dotA.png", "garbage.png", "dotB.png"} << QList<QRect>{cell, cell, cell}
        << QList<QRect>{QRect(2, 3, 1, 1), QRect(), QRect(10, 12, 1, 1)}
        << QList<QRect>{QRect(2, 3, 9, 10), QRect(), QRect(2, 3, 9, 10)};
    // The same failing URL twice in a row must fail each time, and the good file read again after
    // it must still give its own dot.
    QTest::newRow("failing url repeated")
        << QStringList{"dotB.png", "missing.png", "missing.png", "dotB.png"}
        << QList<QRect>{cell, cell, cell, cell}
        << QList<QRect>{QRect(10, 12, 1, 1), QRect(), QRect(), QRect(10, 12, 1, 1)}
        << QList<QRect>{QRect(10, 12, 1, 1), QRect(), QRect(), QRect(10, 12, 1, 1)};
    QTest::newRow("folder named like a picture")
        << QStringList{"dotA.png", "folder.png"} << QList<QRect>{cell, cell}
        << QList<QRect>{QRect(2, 3, 1, 1), QRect()} << QList<QRect>{QRect(2, 3, 1, 1), QRect()};
    // The number item gets no entry in either list, so three items yield two rectangles rather
    // than a placeholder in the middle.
    QTest::newRow("a number among items")
        << QStringList{"dotA.png", kNumber, "dotB.png"} << QList<QRect>{cell, QRect(), cell}
        << QList<QRect>{QRect(2, 3, 1, 1), QRect(10, 12, 1, 1)}
        << QList<QRect>{QRect(2, 3, 9, 10), QRect(2, 3, 9, 10)};
    // A frame reaching past the picture is trimmed to the content it covers. A frame wholly
    // outside the picture, or one covering no content (dotA's dot at (2,3) lies outside
    // (8,8,16,16)), comes back unchanged. In the union list the third frame still gets dotB's
    // area, while the outside frame keeps its own rectangle.
    QTest::newRow("part and outside of the picture")
        << QStringList{"dotB.png", "dotB.png", "dotA.png"}
        << QList<QRect>{QRect(8, 8, 16, 16), QRect(100, 100, 8, 8), QRect(8, 8, 16, 16)}
        << QList<QRect>{QRect(10, 12, 1, 1), QRect(100, 100, 8, 8), QRect(8, 8, 16, 16)}
        << QList<QRect>{QRect(10, 12, 1, 1), QRect(100, 100, 8, 8), QRect(10, 12, 1, 1)};
}

// Each row runs twice on one trimmer, so results must not depend on what an earlier call left
// behind.
void TestTrimmer::trim()
{
    QFETCH(QStringList, files);
    QFETCH(QList<QRect>, frames);
    QFETCH(QList<QRect>, each);
    QFETCH(QList<QRect>, all);

    QDeadSpace trimmer;
    const QVariantList items = itemsOf(m_dir.path(), files, frames);
    QCOMPARE(trimmer.extractRects(items), rectsOf(each));
    QCOMPARE(trimmer.extractRectsPreserveLocation(items), rectsOf(all));
    // Again, with the converter now holding the last frame's file.
    QCOMPARE(trimmer.extractRects(items), rectsOf(each));
    QCOMPARE(trimmer.extractRectsPreserveLocation(items), rectsOf(all));
}

// Only local file URLs are read. The relative string and the http address both give QRect() in
// both lists, while dotA before them still gives its dot.
void TestTrimmer::nonLocalUrlsAreNotOpened()
{
    QDeadSpace trimmer;
    const QRect cell(0, 0, 16, 16);
    QVariantList items = itemsOf(m_dir.path(), {QStringLiteral("dotA.png")}, {cell});
    // A relative string reads as a web address: never fetched, never the
    // previous frame's picture.
    items.append(QVariant::fromValue(QImageModelItem::createImageModelItem(cell, QStringLiteral("dotB.png"))));
    items.append(QVariant::fromValue(QImageModelItem(cell, QStringLiteral("http://127.0.0.1:9/x.png"))));
    QCOMPARE(trimmer.extractRects(items), rectsOf({QRect(2, 3, 1, 1), QRect(), QRect()}));
    QCOMPARE(trimmer.extractRectsPreserveLocation(items), rectsOf({QRect(2, 3, 1, 1), QRect(), QRect()}));
}

void TestTrimmer::manyFrames()
{
    // More frames than the usual descriptor limit: the trimmer must not hold
    // them all at once.
    constexpr int kFrames = 2000;
    // Frames are named f0000 to f1999 in a subfolder. All share a red dot at (4,4) except the
    // last, which adds a blue one at (12,12), so only the final frame shows whether every frame
    // was really read.
    const QRect cell(0, 0, 16, 16);
    const QImage dot = withBlock(transparent(QSize(16, 16)), QRect(4, 4, 1, 1), Qt::red);
    QStringList files;
    QList<QRect> frames;
    for (int i = 0; i < kFrames; ++i) {
        const QString name = QStringLiteral("many/f%1.png").arg(i, 4, 10, QLatin1Char('0'));
        files.append(name);
        frames.append(cell);
    }
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("many")));
    for (int i = 0; i < kFrames - 1; ++i)
        writeFixture(files[i], dot);
    writeFixture(files.last(), withBlock(dot, QRect(12, 12, 1, 1), Qt::blue));

    // Each live image holds a descriptor: with the usual soft limit of 1024,
    // a trimmer that held every frame would lose the last ones silently.
    rlimit saved{};
    // Lowers the soft limit to at most 1024, never raising it. The scope guard puts the saved
    // limit back even when a QCOMPARE returns early.
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const auto restore = qScopeGuard([&saved] { setrlimit(RLIMIT_NOFILE, &saved); });

    QDeadSpace trimmer;
    const QVariantList items = itemsOf(m_dir.path(), files, frames);
    const QVariantList each = trimmer.extractRects(items);
    QCOMPARE(each.size(), kFrames);
    for (int i = 0; i < kFrames - 1; ++i)
        QCOMPARE(each[i].toRect(), QRect(4, 4, 1, 1));
    // The last frame's dots at (4,4) and (12,12) span 9 pixels each way, giving (4,4,9,9), and
    // that same box is every frame's union.
    QCOMPARE(each.last().toRect(), QRect(4, 4, 9, 9));

    const QVariantList all = trimmer.extractRectsPreserveLocation(items);
    QCOMPARE(all.size(), kFrames);
    for (const QVariant &rect : all)
        QCOMPARE(rect.toRect(), QRect(4, 4, 9, 9));
}

namespace {

// Sends each FreeImage message through reportError under a fixed title, so FreeImage's complaints
// about broken files become records a QSignalSpy can collect.
void DLL_CALLCONV reportFreeImageMessage(FREE_IMAGE_FORMAT, const char *message)
{
    Tilewright::reportError(QStringLiteral("FreeImage Save Encounted"), QString::fromLatin1(message));
}

} // namespace

void TestTrimmer::parallelMatchesSerial()
{
    // A mixed document: good frames of several sizes and places, missing and
    // undecodable files, empty (fully transparent, one-colour) frames, a
    // palette picture, frames sharing one file, and a number among them. The
    // pool's frames must give what one thread gives, in the same order, with
    // the same records (FreeImage's messages about the broken files).
    FreeImage_SetOutputMessage(reportFreeImageMessage);
    // Unhooks the handler when the test ends, so later tests get no FreeImage records.
    const auto unhook = qScopeGuard([] { FreeImage_SetOutputMessage(nullptr); });
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("mixed")));
    QStringList files;
    QList<QRect> frames;
    // The 90 items cycle i % 9 through missing, garbage, clear, flat, palette, left, a number and
    // two freshly written dots. side steps through 8, 14, 20, 26 and 32 with i % 5. Worked case i
    // = 7: side 20, a 4x2 dot at (7,1) in colour (14,248,40).
    for (int i = 0; i < 90; ++i) {
        const QString name = QStringLiteral("mixed/m%1.png").arg(i, 3, 10, QLatin1Char('0'));
        const int side = 8 + (i % 5) * 6;
        switch (i % 9) {
        case 0:
            files << QStringLiteral("missing.png");
            break;
        case 1:
            files << QStringLiteral("garbage.png");
            break;
        case 2:
            files << QStringLiteral("clear.png");
            break;
        case 3:
            files << QStringLiteral("flat.png");
            break;
        case 4:
            files << QStringLiteral("palette.png");
            break;
        case 5:
            files << QStringLiteral("left.png");
            break;
        case 6:
            files << kNumber;
            break;
        default:
            writeFixture(name, withBlock(transparent(QSize(side, side)),
                                         QRect(i % side, (i * 3) % side, 1 + i % 4, 1 + i % 3),
                                         QColor(i * 2, 255 - i, 40)));
            files << name;
        }
        // Every fourth frame covers the whole square. The rest start at (1,1) and, being side rows
        // tall, reach one row past the picture's bottom.
        frames << (i % 4 == 0 ? QRect(0, 0, side, side) : QRect(1, 1, side - 2, side));
    }

    QDeadSpace trimmer;
    const QVariantList items = itemsOf(m_dir.path(), files, frames);
    // Runs both calls with the global pool capped at threads and captures the records they raised,
    // then restores the earlier cap.
    const auto runWith = [&](int threads, QVariantList &each, QVariantList &all, QStringList &records) {
        const int saved = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        QSignalSpy spy(Tilewright::getTW(), &Tilewright::V1::TW::postError);
        each = trimmer.extractRects(items);
        all = trimmer.extractRectsPreserveLocation(items);
        records = ::records(spy);
        QThreadPool::globalInstance()->setMaxThreadCount(saved);
    };
    QVariantList serialEach, serialAll, parallelEach, parallelAll;
    QStringList serialRecords, parallelRecords;
    runWith(1, serialEach, serialAll, serialRecords);
    runWith(8, parallelEach, parallelAll, parallelRecords);
    // i % 9 == 6 makes 10 of the 90 items numbers, so 80 rectangles remain.
    QCOMPARE(serialEach.size(), 80);
    QCOMPARE(parallelEach, serialEach);
    QCOMPARE(parallelAll, serialAll);
    QVERIFY(!serialRecords.isEmpty());
    QCOMPARE(parallelRecords, serialRecords);
}

// Without temporary storage (TMPDIR names a missing folder) no frame can be
// read: every frame gets an invalid rectangle and one record says why, not
// one per frame, and nothing blames the frames' files. An unreadable file
// alone raises no such record.
void TestTrimmer::storageFailure()
{
    // Larger than every frame before, so that no storage kept from earlier
    // reads can hold them.
    const QRect cell(0, 0, 400, 400);
    // Three 400x400 pictures, each with a 2x2 red block at (4,5). With storage available, each
    // should give (4,5,2,2).
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << QStringLiteral("storage%1.png").arg(i);
        writeFixture(files.last(), withBlock(transparent(QSize(400, 400)), QRect(4, 5, 2, 2), Qt::red));
    }
    const QVariantList items = itemsOf(m_dir.path(), files, {cell, cell, cell});
    QDeadSpace trimmer;
    QSignalSpy errors(Tilewright::getTW(), &Tilewright::V1::TW::postError);
    // Collects the title of each postError record raised so far and clears the spy, so each check
    // sees only the records of the calls just before it.
    auto titles = [&errors] {
        QStringList list;
        for (const QList<QVariant> &arguments : qAsConst(errors))
            list << arguments.value(0).toMap().value(QStringLiteral("title")).toString();
        errors.clear();
        return list;
    };

    // Baseline with storage available: a missing file yields QRect() and raises no record of any
    // title.
    QCOMPARE(trimmer.extractRects(itemsOf(m_dir.path(), {QStringLiteral("missing.png")}, {QRect(0, 0, 16, 16)})),
             rectsOf({QRect()}));
    QCOMPARE(titles(), QStringList());

    const QByteArray saved = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&saved] { qputenv("TMPDIR", saved); });
    // Points TMPDIR at a folder that does not exist inside the test folder. The guard restores the
    // old value on any exit.
    qputenv("TMPDIR", QFile::encodeName(m_dir.path() + QStringLiteral("/no such folder")));
    QCOMPARE(trimmer.extractRects(items), rectsOf({QRect(), QRect(), QRect()}));
    QCOMPARE(titles(), QStringList{QStringLiteral("Temporary Storage Error")});
    QCOMPARE(trimmer.extractRectsPreserveLocation(items), rectsOf({QRect(), QRect(), QRect()}));
    const QStringList again = titles();
    // The second method raises its own single record, so each call reports the failure once.
    QCOMPARE(again, QStringList{QStringLiteral("Temporary Storage Error")});

    // Restoring TMPDIR before the guard runs lets the same trimmer be checked for recovery: all
    // three frames now give the dot, and no record is raised.
    qputenv("TMPDIR", saved);
    const QRect dot(4, 5, 2, 2);
    QCOMPARE(trimmer.extractRects(items), rectsOf({dot, dot, dot}));
    QCOMPARE(trimmer.extractRectsPreserveLocation(items), rectsOf({dot, dot, dot}));
    QCOMPARE(titles(), QStringList());
}

QTEST_MAIN(TestTrimmer)
#include "tst_trimmer.moc"
