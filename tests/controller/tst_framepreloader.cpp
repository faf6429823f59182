#include "controller/framepreloader.h"
#include "controller/tw.h"
#include "views/imageprovider.h"
#include "../common/errorrecords.h"

#include <QFile>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <memory>

using Tilewright::V1::FramePreloader;

namespace {

// The provider's delegate, called on the loading thread for each image it
// has loaded: records the id and, while gated, waits there for a permit, so
// a test knows exactly how far the preloader's thread has gone.
class LoadGate
{
public:
    static void install()
    {
        reset();
        Tilewright::getImageProvider()->setRequestImageDelegate(&LoadGate::onLoaded);
    }
    static void uninstall() { Tilewright::getImageProvider()->setRequestImageDelegate({}); }

    static void reset()
    {
        open();
        QMutexLocker lock(&mutex());
        ids().clear();
        permits().acquire(permits().available());
        arrivals().acquire(arrivals().available());
    }

    // Every later load waits for a permit.
    static void close() { gated().store(true); }
    // Lets every load through, the waiting one too.
    static void open()
    {
        gated().store(false);
        permits().release(100000);
    }
    static void allow(int count) { permits().release(count); }
    // Blocks (without running the event loop) until count more loads have
    // reached the delegate.
    static void awaitArrivals(int count) { arrivals().acquire(count); }

    static QStringList loadedIds()
    {
        QMutexLocker lock(&mutex());
        return ids();
    }

private:
    static void onLoaded(const QVariant &id)
    {
        {
            QMutexLocker lock(&mutex());
            ids() << id.toString();
        }
        arrivals().release();
        if (gated().load())
            permits().acquire();
    }

    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &ids()
    {
        static QStringList list;
        return list;
    }
    static QSemaphore &permits()
    {
        static QSemaphore s;
        return s;
    }
    static QSemaphore &arrivals()
    {
        static QSemaphore s;
        return s;
    }
    static std::atomic<bool> &gated()
    {
        static std::atomic<bool> g{false};
        return g;
    }
};

// One delivered result.
struct Result
{
    int ticket;
    QString id;
    QSize size;
    QThread *thread;
};

// Collects what a preloader (or the controller) delivers, with the thread
// that delivered it.
class ResultLog : public QObject
{
public:
    QList<Result> results;

    void take(int ticket, const QString &id, const QSize &size)
    {
        results.append({ticket, id, size, QThread::currentThread()});
    }
    int countOf(int ticket) const
    {
        int count = 0;
        for (const Result &result : results)
            count += result.ticket == ticket ? 1 : 0;
        return count;
    }
};

} // namespace

// The controller's frame preloader: order, sizes, failures, cancelling and
// destruction during a run.
class TestFramePreloader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void deliversSizesInOrderOnTheGuiThread();
    void badFilesGiveInvalidSizesAndOneRecordEach();
    void newRunEndsThePreviousOne_data();
    void newRunEndsThePreviousOne();
    void queuedRunsLoadInFullUntilCancelled();
    void destroyedDuringARun();

private:
    // A PNG of the size in this test's folder; its id (file URL string).
    QString writePng(const QString &name, QSize size);
    QStringList writePngs(const QString &prefix, int count);

    QTemporaryDir m_dir;
};

QString TestFramePreloader::writePng(const QString &name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(40, 80, 120, 255));
    const QString path = m_dir.filePath(name);
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return QUrl::fromLocalFile(path).toString();
}

QStringList TestFramePreloader::writePngs(const QString &prefix, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << writePng(prefix + QString::number(i) + QStringLiteral(".png"), QSize(8, 8));
    return ids;
}

void TestFramePreloader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Tilewright::getTW();
}

void TestFramePreloader::init()
{
    LoadGate::install();
}

void TestFramePreloader::cleanup()
{
    LoadGate::open();
    LoadGate::uninstall();
}

void TestFramePreloader::cleanupTestCase()
{
    // No run of the controller's may outlive the test's files.
    Tilewright::getTW()->cancelFrameImages();
}

void TestFramePreloader::deliversSizesInOrderOnTheGuiThread()
{
    auto *tw = Tilewright::getTW();
    const QList<QSize> sizes = {QSize(3, 5), QSize(1, 1), QSize(17, 2), QSize(4, 9), QSize(6, 6)};
    QStringList ids;
    for (int i = 0; i < sizes.size(); ++i)
        ids << writePng(QStringLiteral("order%1.png").arg(i), sizes.at(i));
    for (const QString &id : ids)
        QVERIFY(!Tilewright::getImageProvider()->isCached(id));

    ResultLog log;
    connect(tw, &Tilewright::V1::TW::frameImageLoaded, &log, &ResultLog::take, Qt::DirectConnection);
    const int ticket = tw->preloadFrameImages(ids);
    QVERIFY(ticket != 0);
    QTRY_COMPARE(log.results.size(), ids.size());

    for (int i = 0; i < ids.size(); ++i) {
        const Result &result = log.results.at(i);
        QCOMPARE(result.ticket, ticket);
        QCOMPARE(result.id, ids.at(i));
        QCOMPARE(result.size, sizes.at(i));
        QCOMPARE(result.thread, QThread::currentThread());
        QVERIFY(Tilewright::getImageProvider()->isCached(ids.at(i)));
    }
    // Loaded one after another, in the list's order, each once.
    QCOMPARE(LoadGate::loadedIds(), ids);

    // Another run has a ticket of its own; cached images come straight back.
    log.results.clear();
    const int second = tw->preloadFrameImages(ids.mid(0, 2));
    QVERIFY(second != 0);
    QVERIFY(second != ticket);
    QTRY_COMPARE(log.results.size(), 2);
    QCOMPARE(log.results.at(0).ticket, second);
    QCOMPARE(log.results.at(1).size, sizes.at(1));
}

void TestFramePreloader::badFilesGiveInvalidSizesAndOneRecordEach()
{
    const QString garbagePath = m_dir.filePath(QStringLiteral("garbage.png"));
    {
        QFile garbage(garbagePath);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        QVERIFY(garbage.write(QByteArray(300, 'x')) == 300);
    }
    const QString garbage = QUrl::fromLocalFile(garbagePath).toString();
    const QString missing = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.png"))).toString();
    const QStringList ids = {writePng(QStringLiteral("good0.png"), QSize(2, 3)), garbage,
                             writePng(QStringLiteral("good1.png"), QSize(4, 5)), missing,
                             writePng(QStringLiteral("good2.png"), QSize(6, 7))};
    const QList<QSize> expected = {QSize(2, 3), QSize(), QSize(4, 5), QSize(), QSize(6, 7)};

    ErrorSinkRecorder errors;
    auto *tw = Tilewright::getTW();
    ResultLog log;
    connect(tw, &Tilewright::V1::TW::frameImageLoaded, &log, &ResultLog::take, Qt::DirectConnection);
    const int ticket = tw->preloadFrameImages(ids);
    QTRY_COMPARE(log.results.size(), ids.size());

    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(log.results.at(i).ticket, ticket);
        QCOMPARE(log.results.at(i).id, ids.at(i));
        QCOMPARE(log.results.at(i).size, expected.at(i));
        QCOMPARE(log.results.at(i).size.isValid(), expected.at(i).isValid());
    }

    // One record for each bad file, naming it, in the list's order.
    QCOMPARE(errors.count(), 2);
    QVERIFY2(errors.at(0).value(QStringLiteral("description")).toString().contains(QStringLiteral("garbage.png")),
             qPrintable(errors.at(0).value(QStringLiteral("description")).toString()));
    QVERIFY2(errors.at(1).value(QStringLiteral("description")).toString().contains(QStringLiteral("missing.png")),
             qPrintable(errors.at(1).value(QStringLiteral("description")).toString()));
}

void TestFramePreloader::newRunEndsThePreviousOne_data()
{
    QTest::addColumn<bool>("cancelFirst");
    QTest::newRow("cancel, then a new run") << true;
    QTest::newRow("a new run alone") << false;
}

void TestFramePreloader::newRunEndsThePreviousOne()
{
    QFETCH(bool, cancelFirst);
    const QString prefix = cancelFirst ? QStringLiteral("cancel") : QStringLiteral("restart");
    const QStringList first = writePngs(prefix + QStringLiteral("-a"), 300);
    const QStringList second = writePngs(prefix + QStringLiteral("-b"), 3);

    FramePreloader preloader;
    ResultLog log;
    connect(&preloader, &FramePreloader::loaded, &log, &ResultLog::take, Qt::DirectConnection);

    // The first image passes; the second is held inside its load.
    LoadGate::close();
    LoadGate::allow(1);
    const int oldTicket = preloader.start(first);
    QTRY_COMPARE(log.results.size(), 1);
    LoadGate::awaitArrivals(2);
    QCOMPARE(log.results.at(0).id, first.at(0));

    int newTicket = 0;
    if (cancelFirst) {
        preloader.cancel();
        LoadGate::open();
        newTicket = preloader.start(second);
    } else {
        newTicket = preloader.start(second);
        LoadGate::open();
    }
    QVERIFY(newTicket != 0);
    QVERIFY(newTicket != oldTicket);

    // Results reach the GUI thread in the order they were posted: once the
    // new run's have all arrived, anything the old run posted has come too.
    // Nothing of it arrived after the cancel, not even the held image's.
    QTRY_COMPARE(log.countOf(newTicket), second.size());
    QCOMPARE(log.countOf(oldTicket), 1);
    QCOMPARE(log.results.size(), 1 + second.size());
    for (int i = 0; i < second.size(); ++i) {
        QCOMPARE(log.results.at(1 + i).ticket, newTicket);
        QCOMPARE(log.results.at(1 + i).id, second.at(i));
    }
    // The preloader itself emits on the GUI thread too.
    for (const Result &result : qAsConst(log.results))
        QCOMPARE(result.thread, QThread::currentThread());

    // The old run stopped after the image it was loading: the preloader's
    // thread read two of its files, then the new run's.
    QCOMPARE(LoadGate::loadedIds(), QStringList(first.mid(0, 2)) + second);
}

// The frame sizer's kind: a new run waits for the one before it instead of
// ending it; cancel() ends them all. Tickets differ between preloaders.
void TestFramePreloader::queuedRunsLoadInFullUntilCancelled()
{
    const QStringList first = writePngs(QStringLiteral("queue-a"), 5);
    const QStringList second = writePngs(QStringLiteral("queue-b"), 3);

    FramePreloader sizer(nullptr, FramePreloader::Runs::Queue);
    FramePreloader importer;
    ResultLog log;
    connect(&sizer, &FramePreloader::loaded, &log, &ResultLog::take, Qt::DirectConnection);

    // The second run starts while the first is held inside its second load.
    LoadGate::close();
    LoadGate::allow(1);
    const int firstTicket = sizer.start(first);
    QTRY_COMPARE(log.results.size(), 1);
    LoadGate::awaitArrivals(2);
    const int secondTicket = sizer.start(second);
    const int otherTicket = importer.start({});
    LoadGate::open();
    QVERIFY(firstTicket != 0 && secondTicket != 0 && otherTicket != 0);
    QVERIFY(secondTicket != firstTicket);
    QVERIFY(otherTicket != firstTicket && otherTicket != secondTicket);

    QTRY_COMPARE(log.countOf(secondTicket), second.size());
    QCOMPARE(log.countOf(firstTicket), first.size());
    QCOMPARE(log.results.size(), first.size() + second.size());
    const QStringList all = first + second;
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(log.results.at(i).id, all.at(i));
        QCOMPARE(log.results.at(i).ticket, i < first.size() ? firstTicket : secondTicket);
    }

    // cancel() ends the running and the waiting run alike.
    log.results.clear();
    const QStringList third = writePngs(QStringLiteral("queue-c"), 30);
    const QStringList fourth = writePngs(QStringLiteral("queue-d"), 3);
    LoadGate::reset();
    LoadGate::close();
    LoadGate::allow(1);
    const int thirdTicket = sizer.start(third);
    const int fourthTicket = sizer.start(fourth);
    QTRY_COMPARE(log.results.size(), 1);
    LoadGate::awaitArrivals(2);
    sizer.cancel();
    LoadGate::open();
    sizer.stop();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(log.countOf(thirdTicket), 1);
    QCOMPARE(log.countOf(fourthTicket), 0);
    QVERIFY(!LoadGate::loadedIds().contains(fourth.first()));
}

void TestFramePreloader::destroyedDuringARun()
{
    const QStringList ids = writePngs(QStringLiteral("destroy"), 300);

    auto preloader = std::make_unique<FramePreloader>();
    ResultLog log;
    connect(preloader.get(), &FramePreloader::loaded, &log, &ResultLog::take, Qt::DirectConnection);

    // Two images loaded (their results posted, not yet delivered), the third
    // held inside its load.
    LoadGate::close();
    LoadGate::allow(2);
    preloader->start(ids);
    LoadGate::awaitArrivals(3);

    LoadGate::open();
    preloader.reset();
    const int loadedAtDestruction = LoadGate::loadedIds().size();
    QVERIFY2(loadedAtDestruction < ids.size(), "the run went on to its end");

    // The posted results die with the preloader; its thread loads no more.
    QCoreApplication::sendPostedEvents();
    QVERIFY(log.results.isEmpty());
    QCOMPARE(LoadGate::loadedIds().size(), loadedAtDestruction);

    // A new preloader works as ever.
    FramePreloader next;
    connect(&next, &FramePreloader::loaded, &log, &ResultLog::take, Qt::DirectConnection);
    const int ticket = next.start({ids.last()});
    QTRY_COMPARE(log.results.size(), 1);
    QCOMPARE(log.results.at(0).ticket, ticket);
    QCOMPARE(log.results.at(0).size, QSize(8, 8));
}

QTEST_MAIN(TestFramePreloader)
#include "tst_framepreloader.moc"
