/*
 * Sends 500 asynchronous requests over 150 file ids to the shared image provider from an
 * eight-thread pool, so loads, cache hits, evictions and misses overlap. Every id whose index
 * leaves 3 when divided by 5 has no file. The delegate and error hooks only bump atomic counters,
 * because pool threads update them concurrently. After waiting for the pool, each result is
 * checked against its index: missing ids must give the 8 x 8 Alpha8 failure image, and present
 * ones their own size and colour. The delegate must have run once per successful request and an
 * error record must have been posted once per miss.
 */
#include "controller/tw.h"
#include "views/imageprovider.h"

#include <QFuture>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <vector>

using Tilewright::getImageProvider;

namespace {

std::atomic<int> deliveredCount{0};
std::atomic<int> errorCount{0};

constexpr int kIds = 150;
constexpr int kRequests = 500;

// Marks indices 3, 8, 13 and so on, 30 of the 150 ids.
bool isMissing(int index)
{
    return index % 5 == 3;
}

// Sizes from 4 x 3 to 16 x 9 vary with the index, so an image delivered for the wrong id usually
// shows as a wrong size.
QSize sizeOf(int index)
{
    return QSize(4 + index % 13, 3 + index % 7);
}

// Each index below 256 gives its own colour; index 10 gives (10, 245, 114).
QColor colourOf(int index)
{
    return QColor(index, 255 - index, (index * 37) % 256, 255);
}

} // namespace

// Many pool threads share the cache: loads, hits, evictions and misses at once.
class TestImageProviderHammer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void concurrentRequests();

private:
    QTemporaryDir m_dir;
};

void TestImageProviderHammer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    connect(Tilewright::getTW(), &Tilewright::V1::TW::postError, this,
            [](const QVariant &) { ++errorCount; }, Qt::DirectConnection);
    getImageProvider()->setRequestImageDelegate([](QVariant) { ++deliveredCount; });
    QThreadPool::globalInstance()->setMaxThreadCount(8);
}

void TestImageProviderHammer::cleanupTestCase()
{
    QThreadPool::globalInstance()->waitForDone();
}

void TestImageProviderHammer::concurrentRequests()
{
    QStringList ids;
    int missing = 0;
    for (int i = 0; i < kIds; ++i) {
        const QString file = m_dir.filePath(QStringLiteral("h%1.png").arg(i));
        if (!isMissing(i)) {
            QImage image(sizeOf(i), QImage::Format_ARGB32);
            image.fill(colourOf(i));
            QVERIFY(image.save(file, "PNG"));
        }
        ids.append(QUrl::fromLocalFile(file).toString());
    }

    std::vector<int> order;
    std::vector<QFuture<QImage>> futures;
    for (int n = 0; n < kRequests; ++n) {
        // Since 7 and 150 share no factor, each run of 150 requests visits every id once, and n /
        // kIds shifts each later run by one. For example, n = 151 gives (1057 + 1) % 150 = 8, a
        // missing id.
        const int index = (n * 7 + n / kIds) % kIds;
        order.push_back(index);
        if (isMissing(index))
            ++missing;
        futures.push_back(getImageProvider()->requestImageAsync(ids[index], QSize(-1, -1)));
    }
    // Waiting on one future could run a queued task here; wait for the pool.
    QThreadPool::globalInstance()->waitForDone();

    for (int n = 0; n < kRequests; ++n) {
        const int index = order[std::size_t(n)];
        const QImage image = futures[std::size_t(n)].result();
        if (isMissing(index)) {
            QCOMPARE(image.size(), QSize(8, 8));
            QCOMPARE(image.format(), QImage::Format_Alpha8);
        } else {
            QCOMPARE(image.size(), sizeOf(index));
            QCOMPARE(image.pixelColor(0, 0), colourOf(index));
            QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), colourOf(index));
        }
    }
    // With about one request in five hitting a missing id, more than 83 misses shows the failure
    // path was exercised under load.
    QVERIFY(missing > kRequests / 6);
    QCOMPARE(deliveredCount.load(), kRequests - missing);
    QCOMPARE(errorCount.load(), missing);
}

QTEST_MAIN(TestImageProviderHammer)
#include "tst_imageproviderhammer.moc"
