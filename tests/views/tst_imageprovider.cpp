/*
 * Drives the shared image provider with PNG and raw-byte fixtures written into a temporary
 * directory, and checks cache capacity and eviction order, crops for requested sizes, keys by
 * exact id string, delegate calls, failure images, error records and pixel fidelity. A file-scope
 * Recorder collects both the error records posted through the controller's postError signal and
 * the ids the provider hands to its delegate. initTestCase wires both hooks once, init empties the
 * recorder before each test, and cleanup waits for the global thread pool so a load started by one
 * test cannot report into the next. The provider and its cache live across all test functions, so
 * each test writes files under names of its own.
 */
#include "controller/tw.h"
#include "views/imageprovider.h"
#include "../common/processio.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>
#include <QtTest>

using Tilewright::getImageProvider;

namespace {

// Error records and delegate calls, collected from whichever thread raises them.
struct Recorder
{
    // Guards both lists, because records and delegate calls can arrive from pool threads as well
    // as from the test thread.
    QMutex mutex;
    QList<QVariantMap> errors;
    QStringList delivered;

    void addError(const QVariant &record)
    {
        QMutexLocker lock(&mutex);
        errors.append(record.toMap());
    }
    void addDelivered(const QVariant &id)
    {
        QMutexLocker lock(&mutex);
        delivered.append(id.toString());
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        errors.clear();
        delivered.clear();
    }
};

// At file scope so the capture-free lambdas installed in initTestCase can reach it, and so it
// outlives every test function.
Recorder recorder;

QImage solidImage(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A fixture that cannot be written aborts the whole run through qFatal instead of failing one
// check. Returning the path lets the call nest inside urlOf.
QString writePng(const QString &path, const QImage &image)
{
    if (!image.save(path, "PNG"))
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

// A short write counts as a failure just like an open error, so a fixture is never left partly
// written.
QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

// Most tests pass file URLs as ids; keysPerIdString shows that the URL and the plain path of one
// file are cached as separate entries.
QString urlOf(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

QColor colourAt(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// The exact description expected in the provider's error records, which the tests compare
// verbatim.
QString failureText(const QString &id)
{
    return QStringLiteral("The image provider could not process the requested image id: ") + id;
}

// The expected failure result is an 8 x 8 Alpha8 image with every byte zero, so it is fully
// transparent. Any other size or format, including a null image, returns false. Alpha8 stores one
// byte per pixel, so each scanline is read as 8 bytes.
bool isFailureImage(const QImage &image)
{
    if (image.size() != QSize(8, 8) || image.format() != QImage::Format_Alpha8)
        return false;
    for (int y = 0; y < 8; ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < 8; ++x) {
            if (line[x] != 0)
                return false;
        }
    }
    return true;
}

} // namespace

// All test functions share one provider and one cache, so capacityAndOrder counts only the inserts
// it makes itself, and the other tests avoid reusing its file names.
class TestImageProvider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void capacityAndOrder();
    void requestedSizes_data();
    void requestedSizes();
    void keysPerIdString();
    void delegateCalls();
    void missingFile();
    void undecodableFile();
    void largeFilesThatAreNoPicture();
    void noImageQueries_data();
    void noImageQueries();
    void pixmapNeverShowsAnotherFile();
    void pixelsMatchQImageReader();
    void nonLocalIdIsMissing();
    void imageSizeOfGoodFile();

private:
    // Joins a name onto the temporary directory, which is deleted together with the test object.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestImageProvider::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The controller lives on the GUI thread; records arrive from any thread.
    connect(Tilewright::getTW(), &Tilewright::V1::TW::postError, this,
            [](const QVariant &record) { recorder.addError(record); }, Qt::DirectConnection);
    // Records each id the provider hands to its delegate, so tests can tell which request paths
    // call it and how often.
    getImageProvider()->setRequestImageDelegate([](QVariant id) { recorder.addDelivered(id); });
}

void TestImageProvider::init()
{
    // Only the recorder is emptied here; cached images from earlier tests stay.
    recorder.clear();
}

void TestImageProvider::cleanup()
{
    // Waits for any asynchronous loads a test started, so their records land before the next init
    // clears the recorder.
    QThreadPool::globalInstance()->waitForDone();
}

// Each file's colour (i, 0, 255 - i) identifies its index, and the widths vary from 2 to 6, so a
// pixel read back shows which file an entry came from.
void TestImageProvider::capacityAndOrder()
{
    auto *provider = getImageProvider();
    QStringList ids;
    for (int i = 0; i < 100; ++i) {
        const QString file = writePng(path(QStringLiteral("cap%1.png").arg(i)),
                                      solidImage(QSize(2 + i % 5, 3), QColor(i, 0, 255 - i)));
        ids.append(urlOf(file));
        // requestTWImage reports success as a bool and stores the whole image under its id.
        QVERIFY(provider->requestTWImage(ids.last(), nullptr, QSize(-1, -1)));
    }
    // 100 inserts: the first is dropped, 99 remain.
    QVERIFY(!provider->isCached(ids[0]));
    for (int i = 1; i < 100; ++i)
        QVERIFY2(provider->isCached(ids[i]), qPrintable(ids[i]));

    // Rewriting both files: the cached one is served as it was cached, the
    // dropped one is read again.
    writePng(path(QStringLiteral("cap0.png")), solidImage(QSize(2, 3), Qt::green));
    writePng(path(QStringLiteral("cap1.png")), solidImage(QSize(3, 3), Qt::green));
    // Five hits on ids[1] still return the colour cached before the rewrite, which is (1, 0, 254)
    // for index 1, not the new green.
    for (int n = 0; n < 5; ++n) {
        const QImage hit = provider->requestImage(ids[1], nullptr, QSize(-1, -1));
        QCOMPARE(colourAt(hit, 0, 0), QColor(1, 0, 254));
    }
    // ids[0] was evicted, so this request reads the rewritten file and sees green. Its insert
    // counts against capacity like any other.
    const QImage miss = provider->requestImage(ids[0], nullptr, QSize(-1, -1));
    QCOMPARE(colourAt(miss, 0, 0), QColor(Qt::green));

    // That load was the 100th insert after ids[1]; its repeated lookups did not
    // refresh it.
    QVERIFY(provider->isCached(ids[0]));
    QVERIFY(!provider->isCached(ids[1]));
    // Only one entry is pushed out. After 101 inserts, the 99 that remain are ids[2] to ids[99]
    // plus the reloaded ids[0].
    QVERIFY(provider->isCached(ids[2]));
    // An empty error list shows that none of the 100 loads or the reload failed.
    QVERIFY(recorder.errors.isEmpty());
}

// The rows show the rule. When neither dimension is positive, the whole image is returned and
// cached. Otherwise a non-positive dimension takes the image's full extent, so (0, 5) gives 10 x
// 5, and cropped results are not cached.
void TestImageProvider::requestedSizes_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<bool>("cached");

    // The fixture is 10 x 20.
    QTest::newRow("-1,-1 whole") << QSize(-1, -1) << QSize(10, 20) << true;
    QTest::newRow("0,0 whole") << QSize(0, 0) << QSize(10, 20) << true;
    QTest::newRow("-5,0 whole") << QSize(-5, 0) << QSize(10, 20) << true;
    QTest::newRow("0,5 crop") << QSize(0, 5) << QSize(10, 5) << false;
    QTest::newRow("4,6 crop") << QSize(4, 6) << QSize(4, 6) << false;
}

void TestImageProvider::requestedSizes()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    QFETCH(bool, cached);

    // Top half red, bottom half blue: a crop starts at the bottom row.
    QImage picture(10, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixelColor(x, y, Qt::blue);
    const QString id = urlOf(writePng(path(QStringLiteral("sizes-%1.png").arg(QTest::currentDataTag())), picture));

    auto *provider = getImageProvider();
    // Starts at (-7, -7) so the comparison proves the provider writes the out parameter in every
    // row.
    QSize size(-7, -7);
    const QImage image = provider->requestImage(id, &size, requested);
    QCOMPARE(image.size(), expected);
    QCOMPARE(size, expected);
    QCOMPARE(provider->isCached(id), cached);
    // A crop of up to ten rows taken from the bottom lies wholly in the blue half, for example
    // rows 14 to 19 for the 4 x 6 row.
    if (!cached)
        QCOMPARE(colourAt(image, 0, 0), QColor(Qt::blue));

    // A whole request after a crop gets the whole image.
    const QImage whole = provider->requestImage(id, nullptr, QSize(-1, -1));
    // The crop was not cached, so this request loads and caches the whole picture, red at the top
    // and blue at row 19.
    QCOMPARE(whole.size(), QSize(10, 20));
    QCOMPARE(colourAt(whole, 0, 0), QColor(Qt::red));
    QCOMPARE(colourAt(whole, 0, 19), QColor(Qt::blue));
    // A crop of an id cached whole returns the cached whole image.
    QCOMPARE(provider->requestImage(id, nullptr, QSize(4, 6)).size(), QSize(10, 20));
    // Cropped, whole and cached requests of a good file post no error record.
    QVERIFY(recorder.errors.isEmpty());
}

void TestImageProvider::keysPerIdString()
{
    auto *provider = getImageProvider();

    // The URL and the plain path of one file are two entries.
    const QString file = writePng(path(QStringLiteral("twoids.png")), solidImage(QSize(5, 5), Qt::red));
    const QString asUrl = urlOf(file);
    QCOMPARE(colourAt(provider->requestImage(asUrl, nullptr, QSize(-1, -1)), 0, 0), QColor(Qt::red));
    // The plain path is a different key, so it reads the file again and finds the new yellow. The
    // URL key keeps serving the red it cached first.
    writePng(file, solidImage(QSize(5, 5), Qt::yellow));
    QCOMPARE(colourAt(provider->requestImage(file, nullptr, QSize(-1, -1)), 0, 0), QColor(Qt::yellow));
    QCOMPARE(colourAt(provider->requestImage(asUrl, nullptr, QSize(-1, -1)), 0, 0), QColor(Qt::red));
    QVERIFY(provider->isCached(asUrl));
    QVERIFY(provider->isCached(file));

    // Ids that differ only outside Latin-1 get their own images.
    const QString first = urlOf(writePng(path(QStringLiteral("日.png")), solidImage(QSize(3, 4), Qt::cyan)));
    // The two sizes differ, so if both ids shared one entry, the size checks below would catch it.
    const QString second = urlOf(writePng(path(QStringLiteral("本.png")), solidImage(QSize(6, 2), Qt::magenta)));
    const QImage a = provider->requestImage(first, nullptr, QSize(-1, -1));
    const QImage b = provider->requestImage(second, nullptr, QSize(-1, -1));
    QCOMPARE(a.size(), QSize(3, 4));
    QCOMPARE(colourAt(a, 0, 0), QColor(Qt::cyan));
    QCOMPARE(b.size(), QSize(6, 2));
    QCOMPARE(colourAt(b, 0, 0), QColor(Qt::magenta));
    // Requesting the first id again after the second shows the second load did not replace the
    // first entry.
    QCOMPARE(provider->requestImage(first, nullptr, QSize(-1, -1)).size(), QSize(3, 4));
    QVERIFY(recorder.errors.isEmpty());
}

// The delegate receives the id on every successful requestImage, whether it is a load or a cache
// hit, and on requestImageAsync. It is not called for a missing file or for requestPixmap, whole
// or cropped.
void TestImageProvider::delegateCalls()
{
    auto *provider = getImageProvider();
    const QString id = urlOf(writePng(path(QStringLiteral("delegate.png")), solidImage(QSize(4, 4), Qt::darkRed)));
    const QString missing = urlOf(path(QStringLiteral("delegate-missing.png")));

    provider->requestImage(id, nullptr, QSize(-1, -1)); // load
    provider->requestImage(id, nullptr, QSize(-1, -1)); // hit
    QCOMPARE(recorder.delivered, QStringList({id, id}));

    provider->requestImage(missing, nullptr, QSize(-1, -1));
    // The count stays at 2, so a failed load does not call the delegate.
    QCOMPARE(recorder.delivered.size(), 2);

    QVERIFY(!provider->requestPixmap(id, nullptr, QSize(-1, -1)).isNull());
    QVERIFY(!provider->requestPixmap(id, nullptr, QSize(2, 2)).isNull());
    // Neither pixmap request, whole or cropped, adds a delegate call.
    QCOMPARE(recorder.delivered.size(), 2);

    // result() blocks until the pool task finishes, so the delegate call has happened by the next
    // comparison.
    const QImage async = provider->requestImageAsync(id, QSize(-1, -1)).result();
    QCOMPARE(async.size(), QSize(4, 4));
    QCOMPARE(recorder.delivered, QStringList({id, id, id}));
}

// A missing file gives the transparent failure image and exactly one error record with the fixed
// title and the id in its description. It is not cached and does not call the delegate.
void TestImageProvider::missingFile()
{
    auto *provider = getImageProvider();
    const QString id = urlOf(path(QStringLiteral("missing.png")));
    const QImage image = provider->requestImage(id, nullptr, QSize(-1, -1));
    QVERIFY(isFailureImage(image));
    QCOMPARE(recorder.errors.size(), 1);
    const QVariantMap expected{{QStringLiteral("title"), QStringLiteral("Error: Request Image")},
                               {QStringLiteral("description"), failureText(id)}};
    QCOMPARE(recorder.errors.first(), expected);
    // A missing file is not cached, whereas an undecodable one is (see undecodableFile and
    // noImageQueries).
    QVERIFY(!provider->isCached(id));
    QVERIFY(recorder.delivered.isEmpty());
}

// Eight rows naming 1 GiB files (sparse) that are no picture, loaded at once
// on the pool as the grid's tiles load pasted rows: each gets its record, and
// none costs more than its first bytes.
void TestImageProvider::largeFilesThatAreNoPicture()
{
    auto *provider = getImageProvider();
    QStringList ids;
    for (int i = 0; i < 8; ++i) {
        const QString file = path(QStringLiteral("large%1.png").arg(i));
        QFile sparse(file);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // Growing an empty file to 1 GiB writes no data; every file must still fail after only its
        // first bytes are read.
        QVERIFY(sparse.resize(qint64(1) << 30));
        ids << urlOf(file);
    }
    const ProcessIo before = ProcessIo::now();
    // All eight loads are started before any result is awaited, so they run side by side on the
    // pool.
    QList<QFuture<QImage>> loads;
    for (const QString &id : qAsConst(ids))
        loads << provider->requestImageAsync(id, QSize(-1, -1));
    for (QFuture<QImage> &load : loads)
        QVERIFY(isFailureImage(load.result()));
    const ProcessIo after = ProcessIo::now();
    // The files are removed before any check that could end the test early.
    for (const QString &id : qAsConst(ids))
        QFile::remove(QUrl(id).toLocalFile());
    // The difference check below is only meaningful when the starting count is non-negative.
    QVERIFY(before.read >= 0);
    const qint64 read = after.read - before.read;
    const qint64 written = after.written - before.written;
    // 16 << 20 bytes is 16 MiB, a small fraction of the 8 GiB the files name, so a provider that
    // read a file through would fail here.
    QVERIFY2(read < (16 << 20) && written < (16 << 20),
             qPrintable(QStringLiteral("%1 bytes read, %2 written").arg(read).arg(written)));
    QCOMPARE(recorder.errors.size(), ids.size());
    QStringList described;
    // Records arrive from pool threads in any order, so both description lists are sorted before
    // they are compared.
    for (const QVariantMap &record : qAsConst(recorder.errors)) {
        QCOMPARE(record.value(QStringLiteral("title")).toString(), QStringLiteral("Error: Request Image"));
        described << record.value(QStringLiteral("description")).toString();
    }
    described.sort();
    QStringList expected;
    for (const QString &id : qAsConst(ids))
        expected << failureText(id);
    expected.sort();
    QCOMPARE(described, expected);
}

// A file of bytes in no known format yields the failure image, but unlike a missing file its empty
// result is cached under the id.
void TestImageProvider::undecodableFile()
{
    auto *provider = getImageProvider();
    const QString file = writeBytes(path(QStringLiteral("garbage.png")), QByteArray("not an image at all"));
    const QString id = urlOf(file);

    QVERIFY(isFailureImage(provider->requestImage(id, nullptr, QSize(-1, -1))));
    QVERIFY(provider->isCached(id));

    // Cached as empty: the error repeats without reading the file, even once a
    // good picture has replaced it.
    QFile::remove(file);
    // The file is replaced by a good picture, yet the id is served from the cached empty entry.
    writePng(file, solidImage(QSize(4, 4), Qt::blue));
    QVERIFY(isFailureImage(provider->requestImage(id, nullptr, QSize(-1, -1))));
    // One record per request: the cached failure posts its error again, with the same title and
    // description.
    QCOMPARE(recorder.errors.size(), 2);
    for (const QVariantMap &record : qAsConst(recorder.errors)) {
        QCOMPARE(record.value(QStringLiteral("title")).toString(), QStringLiteral("Error: Request Image"));
        QCOMPARE(record.value(QStringLiteral("description")).toString(), failureText(id));
    }
    // Neither the first failed load nor the cached failure calls the delegate.
    QVERIFY(recorder.delivered.isEmpty());
}

void TestImageProvider::noImageQueries_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << false;
    // 64 bytes of 0x7f make a file that exists but is no picture, the case that gets cached as
    // empty.
    QTest::newRow("undecodable") << true;
}

void TestImageProvider::noImageQueries()
{
    QFETCH(bool, exists);
    auto *provider = getImageProvider();
    const QString file = path(QStringLiteral("noimage-%1.png").arg(QTest::currentDataTag()));
    if (exists)
        writeBytes(file, QByteArray(64, '\x7f'));
    const QString id = urlOf(file);

    // The crop paths first, so that nothing of the id is cached yet.
    QSize size(7, 7);
    // A failed crop returns false, leaves the out size as it was and caches nothing, whether the
    // file is missing or undecodable.
    QVERIFY(!provider->requestTWImage(id, &size, QSize(3, 3)));
    QCOMPARE(size, QSize(7, 7));
    QVERIFY(!provider->isCached(id));
    QVERIFY(provider->requestPixmap(id, &size, QSize(3, 3)).isNull());
    QCOMPARE(size, QSize(7, 7));

    // TWImageSize returns an invalid size on failure. It caches the undecodable file's empty
    // result but not the missing file, so isCached matches exists.
    QCOMPARE(provider->TWImageSize(id), QSize());
    QCOMPARE(provider->isCached(id), exists);
    // After the empty entry exists, whole and cropped requests still fail and still leave the size
    // untouched.
    QVERIFY(provider->requestPixmap(id, &size, QSize(-1, -1)).isNull());
    QCOMPARE(size, QSize(7, 7));
    QVERIFY(!provider->requestTWImage(id, &size, QSize(-1, -1)));
    QCOMPARE(size, QSize(7, 7));
    QVERIFY(!provider->requestTWImage(id, &size, QSize(3, 3)));
    QCOMPARE(size, QSize(7, 7));
    // None of these query paths posts an error record; only requestImage does, as missingFile and
    // nonLocalIdIsMissing show.
    QVERIFY(recorder.errors.isEmpty());
}

void TestImageProvider::pixmapNeverShowsAnotherFile()
{
    auto *provider = getImageProvider();
    const QString good = urlOf(writePng(path(QStringLiteral("pixmap-good.png")), solidImage(QSize(6, 5), Qt::green)));
    const QString missing = urlOf(path(QStringLiteral("pixmap-missing.png")));
    const QString bad = urlOf(writeBytes(path(QStringLiteral("pixmap-bad.png")), QByteArray("\x89PNG broken")));

    // The crop size runs first, then the whole request, so each of the three ids is asked for at
    // both sizes.
    for (const QSize requested : {QSize(3, 2), QSize(-1, -1)}) {
        QSize size;
        const QPixmap first = provider->requestPixmap(good, &size, requested);
        QVERIFY(!first.isNull());
        // A positive requested width gives a pixmap of the requested size; the whole request gives
        // the file's own 6 x 5.
        QCOMPARE(first.size(), requested.width() > 0 ? requested : QSize(6, 5));
        QCOMPARE(first.toImage().pixelColor(0, 0), QColor(Qt::green));
        // The missing and undecodable ids give null pixmaps, never the green picture served just
        // before.
        QVERIFY(provider->requestPixmap(missing, nullptr, requested).isNull());
        QVERIFY(provider->requestPixmap(bad, nullptr, requested).isNull());
    }
}

void TestImageProvider::pixelsMatchQImageReader()
{
    // Asymmetric, with varied alpha, so a flip, a swap or a shift shows.
    QImage picture(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            picture.setPixelColor(x, y, QColor(x * 36, y * 60, (x * y * 9) % 256, 40 + x * 30));
    const QString file = writePng(path(QStringLiteral("pixels.png")), picture);

    // The reference is Qt's own decode of the written file, so the provider must match the reader
    // exactly, not the source QImage.
    const QImage expected = QImageReader(file).read().convertToFormat(QImage::Format_ARGB32);
    const QImage image = getImageProvider()->requestImage(urlOf(file), nullptr, QSize(-1, -1));
    QCOMPARE(image.size(), expected.size());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            QCOMPARE(image.convertToFormat(QImage::Format_ARGB32).pixel(x, y), expected.pixel(x, y));

    // Pixmaps of opaque pictures keep their colours exactly.
    QImage opaque = picture.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    const QString opaqueFile = writePng(path(QStringLiteral("pixels-opaque.png")), opaque);
    const QImage fromPixmap = getImageProvider()->requestPixmap(urlOf(opaqueFile), nullptr, QSize(-1, -1)).toImage();
    QCOMPARE(fromPixmap.size(), opaque.size());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            QCOMPARE(fromPixmap.pixelColor(x, y), opaque.pixelColor(x, y));
}

// An http id counts as missing. requestTWImage and requestPixmap fail without a record, while
// requestImage returns the failure image and posts exactly one.
void TestImageProvider::nonLocalIdIsMissing()
{
    auto *provider = getImageProvider();
    const QString id = QStringLiteral("http://127.0.0.1:9/remote.png");
    QVERIFY(!provider->requestTWImage(id, nullptr, QSize(-1, -1)));
    QVERIFY(!provider->isCached(id));
    QVERIFY(provider->requestPixmap(id, nullptr, QSize(2, 2)).isNull());
    QVERIFY(isFailureImage(provider->requestImage(id, nullptr, QSize(-1, -1))));
    QCOMPARE(recorder.errors.size(), 1);
}

// Asking only for the size loads the file and leaves its image in the cache.
void TestImageProvider::imageSizeOfGoodFile()
{
    const QString id = urlOf(writePng(path(QStringLiteral("size.png")), solidImage(QSize(30, 20), Qt::gray)));
    QCOMPARE(getImageProvider()->TWImageSize(id), QSize(30, 20));
    QVERIFY(getImageProvider()->isCached(id));
}

QTEST_MAIN(TestImageProvider)
#include "tst_imageprovider.moc"
