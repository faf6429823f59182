#include "common/errorcapture.h"
#include "controller/tw.h"
#include "platform/framejobs.h"
#include "platform/leases.h"

#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <set>

using Tilewright::ErrorCapture;
using Tilewright::FrameJobs;

namespace {

QStringList descriptions(const QSignalSpy &spy)
{
    QStringList result;
    for (const QList<QVariant> &arguments : spy)
        result << arguments.at(0).toMap().value(QStringLiteral("description")).toString();
    return result;
}

// Runs the loop with a pool of the given size and restores the pool.
struct PoolSize
{
    explicit PoolSize(int threads) : saved(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    }
    ~PoolSize() { QThreadPool::globalInstance()->setMaxThreadCount(saved); }
    int saved;
};

} // namespace

class TestFrameJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Tilewright::getTW(); }

    void captureNests()
    {
        QSignalSpy spy(Tilewright::getTW(), &Tilewright::V1::TW::postError);
        ErrorCapture outer;
        Tilewright::reportError(QStringLiteral("t"), QStringLiteral("outer 1"));
        {
            ErrorCapture inner;
            Tilewright::reportError(QStringLiteral("t"), QStringLiteral("inner"));
            QCOMPARE(inner.take().size(), 1);
        }
        Tilewright::getTW()->emitError({{QStringLiteral("description"), QStringLiteral("outer 2")}});
        const QList<QVariantMap> records = outer.take();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].value(QStringLiteral("description")).toString(), QStringLiteral("outer 1"));
        QCOMPARE(records[1].value(QStringLiteral("description")).toString(), QStringLiteral("outer 2"));
        QVERIFY(outer.take().isEmpty());
        QCOMPARE(spy.count(), 0);
    }

    void orderAndRecords_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("count");
        QTest::newRow("serial") << 1 << 300;
        QTest::newRow("two threads") << 2 << 300;
        QTest::newRow("eight threads") << 8 << 300;
        QTest::newRow("one job") << 8 << 1;
        QTest::newRow("no job") << 8 << 0;
    }

    // Results and the records raised by the jobs reach the calling thread in
    // job order, whatever order the jobs end in; records of a job come just
    // before its result.
    void orderAndRecords()
    {
        QFETCH(int, threads);
        QFETCH(int, count);
        const PoolSize pool(threads);
        QSignalSpy spy(Tilewright::getTW(), &Tilewright::V1::TW::postError);
        QStringList seen;
        int recordsSeen = 0;
        std::atomic<int> running{0};
        std::atomic<int> mostRunning{0};
        std::set<QThread *> workers;
        std::mutex workersMutex;
        FrameJobs::run(
            count,
            [&](int i) {
                const int now = ++running;
                int most = mostRunning.load();
                while (now > most && !mostRunning.compare_exchange_weak(most, now)) {
                }
                {
                    std::lock_guard<std::mutex> lock(workersMutex);
                    workers.insert(QThread::currentThread());
                }
                // Later jobs end sooner than earlier ones.
                QThread::usleep(static_cast<unsigned long>((i * 7919) % 13) * 50);
                if (i % 3 == 0)
                    Tilewright::reportError(QStringLiteral("job"), QStringLiteral("record %1").arg(i));
                --running;
                return i * 2;
            },
            [&](int i, int result) {
                [&] { QCOMPARE(result, i * 2); }();
                const QStringList records = descriptions(spy).mid(recordsSeen);
                recordsSeen += records.size();
                seen << records;
                seen << QStringLiteral("result %1").arg(i);
                return true;
            });
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            if (i % 3 == 0)
                expected << QStringLiteral("record %1").arg(i);
            expected << QStringLiteral("result %1").arg(i);
        }
        QCOMPARE(seen, expected);
        QVERIFY(mostRunning.load() <= std::max(threads, 1));
        if (threads == 1)
            QVERIFY(workers.size() <= 1);
    }

    // At most a window of results exists at once, however slow the calling
    // thread is: the pool's, or a smaller one asked for (never more than the
    // pool's, never less than one).
    void windowBounded_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("window");
        const PoolSize pool(4);
        QTest::newRow("the pool's") << 0 << FrameJobs::window();
        QTest::newRow("within 3") << 3 << 3;
        QTest::newRow("within 1") << 1 << 1;
        QTest::newRow("within 0") << 0 << 1;
        QTest::newRow("within 100") << 100 << FrameJobs::window();
    }

    void windowBounded()
    {
        QFETCH(int, asked);
        QFETCH(int, window);
        const PoolSize pool(4);
        std::atomic<int> alive{0};
        int most = 0;
        struct Counted
        {
            std::atomic<int> *alive = nullptr;
            Counted() = default;
            explicit Counted(std::atomic<int> *counter) : alive(counter) { ++*alive; }
            Counted(Counted &&other) noexcept : alive(other.alive) { other.alive = nullptr; }
            Counted &operator=(Counted &&other) noexcept
            {
                std::swap(alive, other.alive);
                return *this;
            }
            ~Counted()
            {
                if (alive)
                    --*alive;
            }
        };
        int next = 0;
        const auto work = [&](int) { return Counted(&alive); };
        const auto consume = [&](int i, Counted) {
            most = std::max(most, alive.load());
            QThread::usleep(200);
            return i == next++;
        };
        if (QByteArray(QTest::currentDataTag()) == "the pool's")
            FrameJobs::run(200, work, consume);
        else
            FrameJobs::runWithin(200, asked, work, consume);
        QCOMPARE(next, 200);
        // The result being consumed comes on top of the window.
        QVERIFY2(most <= window + 1, qPrintable(QString::number(most)));
        QCOMPARE(alive.load(), 0);
    }

    void stop_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("serial") << 1;
        QTest::newRow("eight threads") << 8;
    }

    // consume returning false stops the loop: nothing after it is consumed,
    // no record of a later job is reported, and every job that ran past the
    // stop is handed to discard.
    void stop()
    {
        QFETCH(int, threads);
        const PoolSize pool(threads);
        QSignalSpy spy(Tilewright::getTW(), &Tilewright::V1::TW::postError);
        std::mutex ranMutex;
        std::set<int> ran;
        QList<int> consumed;
        QList<int> discarded;
        FrameJobs::run(
            1000,
            [&](int i) {
                {
                    std::lock_guard<std::mutex> lock(ranMutex);
                    ran.insert(i);
                }
                Tilewright::reportError(QStringLiteral("job"), QString::number(i));
                return i;
            },
            [&](int i, int) {
                consumed << i;
                return i < 10;
            },
            [&](int i, int) { discarded << i; });
        QCOMPARE(consumed.size(), 11);
        QCOMPARE(consumed.last(), 10);
        QStringList expected;
        for (int i = 0; i <= 10; ++i)
            expected << QString::number(i);
        QCOMPARE(descriptions(spy), expected);
        // Every job that ran is either consumed or discarded, in order.
        QList<int> all = consumed + discarded;
        QCOMPARE(int(all.size()), int(ran.size()));
        QVERIFY(std::is_sorted(discarded.begin(), discarded.end()));
        QVERIFY(int(ran.size()) <= 11 + FrameJobs::window());
    }

    // Objects are lent to one job at a time.
    void leasesAreExclusive()
    {
        const PoolSize pool(8);
        struct Tally
        {
            std::atomic<int> users{0};
        };
        Tilewright::Leases<Tally> stock;
        std::atomic<bool> shared{false};
        FrameJobs::run(
            400,
            [&](int) {
                const auto tally = stock.take();
                if (++tally->users != 1)
                    shared = true;
                QThread::usleep(100);
                --tally->users;
                return 0;
            },
            [](int, int) { return true; });
        QVERIFY(!shared);
    }

    // take(prefer) lends the object given back last among those preferred,
    // else the one given back last; a new one only when none is free.
    void leasesPreferred()
    {
        struct Tagged
        {
            int tag = 0;
        };
        Tilewright::Leases<Tagged> stock;
        {
            const auto a = stock.take();
            const auto b = stock.take();
            const auto c = stock.take();
            a->tag = 1;
            b->tag = 2;
            c->tag = 1;
        } // given back c, b, a
        const auto isOne = [](const Tagged &t) { return t.tag == 1; };
        const auto isThree = [](const Tagged &t) { return t.tag == 3; };
        {
            const auto first = stock.take(isOne);
            QCOMPARE(first->tag, 1);
            const auto second = stock.take(isOne);
            QCOMPARE(second->tag, 1);
            first->tag = 5;
            second->tag = 6;
            const auto none = stock.take(isThree);
            QCOMPARE(none->tag, 2);
            const auto fresh = stock.take(isOne);
            QCOMPARE(fresh->tag, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestFrameJobs)
#include "tst_framejobs.moc"
