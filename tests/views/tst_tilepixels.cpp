// Tile drawn by the real scene graph in a window (OpenGL), loading through
// the process-wide image provider: trimming, the asynchronous placeholder and
// its single size report, a source change during a load, a frame rectangle
// that turns valid later, synchronous tiles and destruction during a load.

#include "controller/tw.h"
#include "views/imageprovider.h"
#include "views/tileimage.h"

#include "scenewindow.h"

#include <QAtomicInt>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using SceneWindow::clearColor;
using Tilewright::TileImage;

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 255, 0);

// Counts calls to the image provider's request delegate. Tests compare the value before and after
// a step to tell whether a load happened.
QAtomicInt delegateCalls;

// Occupies the global pool's only thread until released, so that loads
// queue behind it.
class PoolHold
{
public:
    // Starts a task on the global pool and blocks until it is running. With the pool limited to
    // one thread in initTestCase, every load queued afterwards waits behind it. Waiting on
    // m_started matters: without it, a load queued right after construction could take the thread
    // first.
    PoolHold()
    {
        QThreadPool::globalInstance()->start([this]() {
            m_started.release();
            m_release.acquire();
        });
        m_started.acquire();
    }
    // Releases the task and waits for the pool to drain, because the task captures this and still
    // uses the semaphores until it returns.
    ~PoolHold()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }
    // The flag makes a second call a no-op, so an explicit release followed by the destructor's
    // release frees the task only once.
    void release()
    {
        if (!m_released)
            m_release.release();
        m_released = true;
    }

private:
    QSemaphore m_started;
    QSemaphore m_release;
    bool m_released = false;
};

} // namespace

class TestTilePixels : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Holds a file URL string rather than a plain path, which is the form passed to
    // setImageSource.
    QString m_redBlue; // 20 x 10: red left half, blue right half
    QString m_green;   // 8 x 8
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Filled in by SceneWindow::newWindow through its pointer and later passed to
    // SceneWindow::ranRequestedLoop.
    QThread *m_syncThread = nullptr;

    // Shows a window holding one Tile, set up by the caller before the
    // first frame.
    TileImage *show(const std::function<void(TileImage *)> &setUp,
                    const QByteArray &tileQml = "Tile {}")
    {
        // Assigning to the unique_ptr destroys any window left from an earlier call, along with
        // its Tile.
        m_window = SceneWindow::newWindow(QSize(40, 20), &m_syncThread);
        // The imports are prepended to the caller's QML. qobject_cast yields null when the root
        // item is not a TileImage, and then the caller's QVERIFY fails.
        auto *tile = qobject_cast<TileImage *>(SceneWindow::createItem(
                m_engine, m_window.get(), "import QtQuick 2.15\nimport Views 1.0\n" + tileQml));
        if (!tile)
            return nullptr;
        // setUp runs before show, so its properties are already in place when the first frame is
        // rendered.
        setUp(tile);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return tile;
    }

    // Records imageSizeChanged and whether each one arrived on this thread.
    struct SizeSpy
    {
        QVector<QSize> sizes;
        bool offThread = false;
        void attach(TileImage *tile)
        {
            // The direct connection runs the lambda on the emitting thread. Only this way can
            // offThread notice an emission from a pool thread; an automatic connection to the
            // main-thread tile would queue the call and hide that thread.
            QObject::connect(tile, &TileImage::imageSizeChanged, tile, [this](QSize s) {
                sizes << s;
                if (QThread::currentThread() != qApp->thread())
                    offThread = true;
            }, Qt::DirectConnection);
        }
    };

    // Three rounds of rendering and event delivery let queued results and follow-up frames finish,
    // so that later count checks also catch late extra reports.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            m_window->grabWindow();
            QCoreApplication::processEvents();
        }
    }

private slots:
    void initTestCase()
    {
        // Registers the type under the Views 1.0 import that show puts in front of every Tile.
        qmlRegisterType<TileImage>("Views", 1, 0, "Tile");
        QVERIFY(m_dir.isValid());

        // The image is filled blue, then columns 0 to 9 are painted red, so x 0–9 is red and x
        // 10–19 is blue on every row.
        QImage redBlue(20, 10, QImage::Format_ARGB32);
        redBlue.fill(blue);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                redBlue.setPixelColor(x, y, red);
        m_redBlue = QUrl::fromLocalFile(m_dir.filePath("redblue.png")).toString();
        QVERIFY(redBlue.save(m_dir.filePath("redblue.png")));

        QImage greenImage(8, 8, QImage::Format_ARGB32);
        greenImage.fill(green);
        m_green = QUrl::fromLocalFile(m_dir.filePath("green.png")).toString();
        QVERIFY(greenImage.save(m_dir.filePath("green.png")));

        // A single pool thread is what lets one PoolHold stall every asynchronous load.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        Tilewright::getImageProvider()->setRequestImageDelegate(
                [](QVariant) { delegateCalls.fetchAndAddOrdered(1); });
    }

    // Waiting for the pool and delivering pending events after closing the window keeps a late
    // load from one test from reaching the next.
    void cleanup()
    {
        m_window.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    void trimThenRecut()
    {
        SizeSpy spy;
        TileImage *tile = show([&](TileImage *t) {
            spy.attach(t);
            t->setImageRect(QRect(0, 0, 20, 10));
            // The trim takes the right half (x 10–19) of the 20 x 10 frame rectangle. The item
            // therefore becomes 10 x 10 and shows blue at window x 5, while window x 15 lies
            // outside it.
            t->setTrimRect(QRect(10, 0, 10, 10));
            t->setImageSource(m_redBlue);
        });
        QVERIFY(tile);
        QCOMPARE(tile->size(), QSizeF(10, 10));
        QTRY_COMPARE(spy.sizes.size(), 1);
        // The report carries the full image size (20 x 10), not the trimmed 10 x 10.
        QCOMPARE(spy.sizes.first(), QSize(20, 10));

        QImage shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 5, 5, blue);
        CHECK_PIXEL(shot, 15, 5, clearColor);
        // Recorded after the first load, so later trim changes can be shown to add no provider
        // requests.
        const int loads = delegateCalls.loadAcquire();

        tile->setTrimRect(QRect(0, 0, 10, 10));
        shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 5, 5, red);
        CHECK_PIXEL(shot, 15, 5, clearColor);

        // No trim: the whole frame rectangle.
        tile->setTrimRect(QRect());
        shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 5, 5, red);
        CHECK_PIXEL(shot, 15, 5, blue);
        CHECK_PIXEL(shot, 25, 5, clearColor);
        QCOMPARE(tile->size(), QSizeF(20, 10));

        // Re-cutting reloads nothing.
        settle();
        QCOMPARE(delegateCalls.loadAcquire(), loads);
        QCOMPARE(spy.sizes.size(), 1);
        QVERIFY(!spy.offThread);

        // The loop asked for is the one that ran.
        QVERIFY(SceneWindow::ranRequestedLoop(m_syncThread));
    }

    void asyncPlaceholderThenOneReport()
    {
        PoolHold hold;
        SizeSpy spy;
        TileImage *tile = show([&](TileImage *t) {
            spy.attach(t);
            t->setImageRect(QRect(0, 0, 20, 10));
            t->setImageSource(m_redBlue);
        });
        QVERIFY(tile);
        // The size comes from the frame rectangle at once, before any pixels have loaded.
        QCOMPARE(tile->size(), QSizeF(20, 10));

        // The load is queued behind the hold: transparent meanwhile.
        QImage shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 5, 5, clearColor);
        CHECK_PIXEL(shot, 15, 5, clearColor);
        // Delivers any queued report so the zero count proves nothing arrived while the load was
        // held.
        QCoreApplication::processEvents();
        QCOMPARE(spy.sizes.size(), 0);

        hold.release();
        QTRY_COMPARE(spy.sizes.size(), 1);
        QCOMPARE(spy.sizes.first(), QSize(20, 10));
        QVERIFY(!spy.offThread);
        shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 5, 5, red);
        CHECK_PIXEL(shot, 15, 5, blue);

        settle();
        QCOMPARE(spy.sizes.size(), 1);
    }

    void sourceChangeDuringLoad()
    {
        PoolHold hold;
        SizeSpy spy;
        TileImage *tile = show([&](TileImage *t) {
            spy.attach(t);
            t->setImageRect(QRect(0, 0, 8, 8));
            t->setImageSource(m_redBlue);
        });
        QVERIFY(tile);
        m_window->grabWindow(); // the load of the first source is queued

        // The red-blue load is still queued. Only the green result may be reported, so the single
        // report must be 8 x 8, never 20 x 10.
        tile->setImageSource(m_green);
        m_window->grabWindow();
        hold.release();

        QTRY_COMPARE(spy.sizes.size(), 1);
        QCOMPARE(spy.sizes.first(), QSize(8, 8));
        const QImage shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 4, 4, green);
        // The frame rectangle is 8 pixels wide, so window x 12 lies outside the tile.
        CHECK_PIXEL(shot, 12, 4, clearColor);

        settle();
        QCOMPARE(spy.sizes.size(), 1);
        QVERIFY(!spy.offThread);
    }

    void frameRectTurnsValid_data()
    {
        QTest::addColumn<bool>("async");
        // The dropAgain rows also make the rectangle invalid and then valid again, with a
        // different cut.
        QTest::addColumn<bool>("dropAgain"); // valid, invalid, valid again
        QTest::newRow("async") << true << false;
        QTest::newRow("sync") << false << false;
        QTest::newRow("async, node dropped and made again") << true << true;
        QTest::newRow("sync, node dropped and made again") << false << true;
    }

    void frameRectTurnsValid()
    {
        QFETCH(bool, async);
        QFETCH(bool, dropAgain);

        SizeSpy spy;
        TileImage *tile = show([&](TileImage *t) {
            spy.attach(t);
            t->setAsync(async);
            t->setImageSource(m_redBlue);
        });
        QVERIFY(tile);
        QImage shot = m_window->grabWindow();
        if (async) {
            // Loaded, and reported, without a frame rectangle.
            QTRY_COMPARE(spy.sizes.size(), 1);
            shot = m_window->grabWindow();
        }
        // Without a frame rectangle nothing is drawn, even once the image has loaded.
        CHECK_PIXEL(shot, 5, 5, clearColor);

        tile->setImageRect(QRect(0, 0, 20, 10));
        shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 5, 5, red);
        CHECK_PIXEL(shot, 15, 5, blue);

        if (dropAgain) {
            tile->setImageRect(QRect());
            shot = m_window->grabWindow();
            CHECK_PIXEL(shot, 5, 5, clearColor);
            CHECK_PIXEL(shot, 15, 5, clearColor);
            // The rectangle (10, 0, 10, 10) picks the blue right half, which now appears at window
            // x 5; window x 15 lies beyond the 10-pixel-wide cut.
            tile->setImageRect(QRect(10, 0, 10, 10));
            shot = m_window->grabWindow();
            CHECK_PIXEL(shot, 5, 5, blue);
            CHECK_PIXEL(shot, 15, 5, clearColor);
        }
        settle();
        // Only the asynchronous path reports a size; synchronous tiles report none.
        QCOMPARE(spy.sizes.size(), async ? 1 : 0);
    }

    void syncDrawsOnFirstFrame()
    {
        // The hold occupies the only pool thread, so green on the first frame proves the load did
        // not go through the pool.
        PoolHold hold; // a synchronous tile needs no pool thread
        SizeSpy spy;
        const int before = delegateCalls.loadAcquire();
        TileImage *tile = show([&](TileImage *t) {
            spy.attach(t);
            t->setImageRect(QRect(0, 0, 8, 8));
            t->setImageSource(m_green);
        }, "Tile { async: false }");
        QVERIFY(tile);
        QVERIFY(!tile->getAsync());
        QImage shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 4, 4, green);
        // Exactly one provider request was made for the first source.
        QCOMPARE(delegateCalls.loadAcquire(), before + 1);

        // A new source loads at the next frame, still without a report.
        tile->setImageRect(QRect(0, 0, 20, 10));
        tile->setImageSource(m_redBlue);
        shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 5, 5, red);
        CHECK_PIXEL(shot, 15, 5, blue);
        settle();
        QCOMPARE(spy.sizes.size(), 0);
    }

    void missingFileReportsOnce()
    {
        QVector<QVariantMap> errors;
        // The lambda captures a local vector by reference while its context object is the test, so
        // the connection is removed before the function returns.
        QMetaObject::Connection c = connect(Tilewright::getTW(), &Tilewright::V1::TW::postError, this,
                                            [&errors](QVariant e) { errors << e.toMap(); });
        SizeSpy spy;
        const QString missing = QUrl::fromLocalFile(m_dir.filePath("missing.png")).toString();
        TileImage *tile = show([&](TileImage *t) {
            spy.attach(t);
            t->setImageRect(QRect(0, 0, 8, 8));
            t->setImageSource(missing);
        });
        QVERIFY(tile);
        // The provider's 8 x 8 failure image is shown (transparent) and
        // reported like any other.
        QTRY_COMPARE(spy.sizes.size(), 1);
        QCOMPARE(spy.sizes.first(), QSize(8, 8));
        QTRY_COMPARE(errors.size(), 1);
        disconnect(c);
        QCOMPARE(errors.first().value("title").toString(), QStringLiteral("Error: Request Image"));
        QCOMPARE(errors.first().value("description").toString(),
                 QStringLiteral("The image provider could not process the requested image id: ") + missing);
        const QImage shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 4, 4, clearColor);

        // An empty source loads nothing and keeps the last image.
        tile->setImageSource(QString());
        settle();
        QCOMPARE(spy.sizes.size(), 1);
        tile->setImageSource(m_green);
        QTRY_COMPARE(spy.sizes.size(), 2);
        tile->setImageSource(QString());
        settle();
        CHECK_PIXEL(m_window->grabWindow(), 4, 4, green);
        QCOMPARE(spy.sizes.size(), 2);
    }

    void destroyDuringLoad()
    {
        PoolHold hold;
        SizeSpy spy;
        TileImage *tile = show([&](TileImage *t) {
            spy.attach(t);
            t->setImageRect(QRect(0, 0, 8, 8));
            t->setImageSource(m_green);
        });
        QVERIFY(tile);
        m_window->grabWindow();
        // The window and its Tile are destroyed while the load still waits behind the hold. The
        // spy's connection ends with the tile, so the zero count shows the late result does not
        // reach a report through it.
        m_window.reset();
        hold.release();
        // Draining the pool and then the event queue gives any result of the orphaned load every
        // chance to arrive before the count is checked.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(spy.sizes.size(), 0);

        // The next window works as before.
        SizeSpy again;
        // show replaces the destroyed window; the new Tile must load and report once, as in a
        // fresh test.
        tile = show([&](TileImage *t) {
            again.attach(t);
            t->setImageRect(QRect(0, 0, 8, 8));
            t->setImageSource(m_green);
        });
        QVERIFY(tile);
        QTRY_COMPARE(again.sizes.size(), 1);
        const QImage shot = m_window->grabWindow();
        CHECK_PIXEL(shot, 4, 4, green);
    }
};

QTEST_MAIN(TestTilePixels)
#include "tst_tilepixels.moc"
