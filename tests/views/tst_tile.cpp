// Tile without a window: the trim rule, the setters' signals and the item
// size that follows the shown rectangle on the GUI thread.

#include "views/tileimage.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>

using Tilewright::TileImage;

// Every tile here is created without a window or scene, so only the item's own state, size and
// signals are checked.
class TestTile : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        TileImage tile;
        QCOMPARE(tile.getTrimRect(), QRect());
        QCOMPARE(tile.getImageRect(), QRect());
        QCOMPARE(tile.getImageSource(), QString());
        // Asynchronous loading is on by default.
        QCOMPARE(tile.getAsync(), true);
        QVERIFY(tile.flags() & QQuickItem::ItemHasContents);
        QVERIFY(tile.flags() & QQuickItem::ItemAcceptsDrops);
        QCOMPARE(tile.size(), QSizeF(0, 0));

        QQuickItem parent;
        TileImage child(&parent);
        QCOMPARE(child.parentItem(), &parent);
        QVERIFY(child.flags() & QQuickItem::ItemHasContents);
    }

    // The rows show the rule. hasTrim is true only when the trim is valid, a frame exists, and the
    // trim is smaller than the frame in width or height; "wider but lower" qualifies because 5 is
    // less than 20. When hasTrim is true, the item takes the trim's size; otherwise it takes the
    // frame's size, or keeps 0 x 0 when no frame was set.
    void hasTrim_data()
    {
        QTest::addColumn<QRect>("trim");
        QTest::addColumn<QRect>("image");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QSizeF>("size"); // item size after both are set

        QTest::newRow("no trim") << QRect() << QRect(0, 0, 10, 20) << false << QSizeF(10, 20);
        QTest::newRow("trim as large as frame") << QRect(0, 0, 10, 20) << QRect(0, 0, 10, 20) << false << QSizeF(10, 20);
        QTest::newRow("same size elsewhere") << QRect(5, 5, 10, 20) << QRect(0, 0, 10, 20) << false << QSizeF(10, 20);
        QTest::newRow("lower") << QRect(0, 0, 10, 10) << QRect(0, 0, 10, 20) << true << QSizeF(10, 10);
        QTest::newRow("narrower") << QRect(3, 0, 4, 20) << QRect(0, 0, 10, 20) << true << QSizeF(4, 20);
        QTest::newRow("wider but lower") << QRect(0, 0, 30, 5) << QRect(0, 0, 10, 20) << true << QSizeF(30, 5);
        QTest::newRow("larger") << QRect(0, 0, 30, 30) << QRect(0, 0, 10, 20) << false << QSizeF(10, 20);
        QTest::newRow("invalid trim") << QRect(QPoint(5, 5), QPoint(2, 8)) << QRect(0, 0, 10, 20) << false << QSizeF(10, 20);
        QTest::newRow("one pixel") << QRect(4, 4, 1, 1) << QRect(0, 0, 10, 20) << true << QSizeF(1, 1);
        QTest::newRow("no frame rectangle") << QRect(0, 0, 4, 4) << QRect() << false << QSizeF(0, 0);
    }

    void hasTrim()
    {
        QFETCH(QRect, trim);
        QFETCH(QRect, image);
        QFETCH(bool, expected);
        QFETCH(QSizeF, size);

        TileImage tile;
        tile.setImageRect(image);
        tile.setTrimRect(trim);
        QCOMPARE(tile.hasTrim(), expected);
        QCOMPARE(tile.size(), size);

        // The other order gives the same size.
        TileImage other;
        // Setting the trim before the frame must give the same size, so the size is recomputed by
        // both setters.
        other.setTrimRect(trim);
        other.setImageRect(image);
        QCOMPARE(other.size(), size);
    }

    // The rect and source setters emit only when the value changes, and each signal carries the
    // new value.
    void equalValuesEmitNothing()
    {
        TileImage tile;
        QSignalSpy trim(&tile, &TileImage::trimRectChanged);
        QSignalSpy image(&tile, &TileImage::imageRectChanged);
        QSignalSpy source(&tile, &TileImage::imageSourceChanged);

        tile.setTrimRect(QRect());
        tile.setImageRect(QRect());
        tile.setImageSource(QString());
        QCOMPARE(trim.count() + image.count() + source.count(), 0);

        tile.setTrimRect(QRect(1, 2, 3, 4));
        tile.setTrimRect(QRect(1, 2, 3, 4));
        tile.setImageRect(QRect(0, 0, 8, 8));
        tile.setImageRect(QRect(0, 0, 8, 8));
        tile.setImageSource(QStringLiteral("file:///a.png"));
        tile.setImageSource(QStringLiteral("file:///a.png"));
        QCOMPARE(trim.count(), 1);
        QCOMPARE(trim.first().first().toRect(), QRect(1, 2, 3, 4));
        QCOMPARE(image.count(), 1);
        QCOMPARE(image.first().first().toRect(), QRect(0, 0, 8, 8));
        QCOMPARE(source.count(), 1);
        QCOMPARE(source.first().first().toString(), QStringLiteral("file:///a.png"));
    }

    // Unlike the other setters, setAsync emits on every call, even when the value is unchanged.
    void setAsyncAlwaysEmits()
    {
        TileImage tile;
        QSignalSpy spy(&tile, &TileImage::asyncChanged);
        tile.setAsync(true);
        tile.setAsync(true);
        tile.setAsync(false);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).first().toBool(), true);
        QCOMPARE(spy.at(2).first().toBool(), false);
        QCOMPARE(tile.getAsync(), false);
    }

    void sizeFollowsAtOnce()
    {
        TileImage tile;
        QSignalSpy widths(&tile, &QQuickItem::widthChanged);
        tile.setImageRect(QRect(0, 0, 20, 10));
        QCOMPARE(tile.size(), QSizeF(20, 10));
        // The item resizes as soon as the setter returns, without any event loop.
        QCOMPARE(widths.count(), 1);
        tile.setTrimRect(QRect(10, 0, 10, 10));
        QCOMPARE(tile.size(), QSizeF(10, 10));
        tile.setTrimRect(QRect(0, 0, 10, 10));
        QCOMPARE(tile.size(), QSizeF(10, 10));
        // Moving the trim from x = 10 to x = 0 keeps it 10 x 10, so no further widthChanged is
        // emitted; the count stays at 2.
        QCOMPARE(widths.count(), 2);
        tile.setTrimRect(QRect());
        // Clearing the trim brings back the frame's 20 x 10.
        QCOMPARE(tile.size(), QSizeF(20, 10));

        // Without a frame rectangle the item keeps its size.
        tile.setImageRect(QRect());
        QCOMPARE(tile.size(), QSizeF(20, 10));
        tile.setImageRect(QRect(2, 2, 5, 6));
        // A new frame after none resizes the item to the frame, since no trim is set.
        QCOMPARE(tile.size(), QSizeF(5, 6));
    }

    // Rectangles whose width does not fit an int (a frame pasted far outside
    // its image) count as no rectangle: nothing computes with their edges.
    void edgesBeyondInt_data()
    {
        QTest::addColumn<QVariant>("trim");
        QTest::addColumn<QVariant>("image");
        QTest::addColumn<QRect>("storedTrim");
        QTest::addColumn<QRect>("storedImage");
        QTest::addColumn<QSizeF>("size");

        const int low = std::numeric_limits<int>::min();
        const int high = std::numeric_limits<int>::max();
        const QRect frame(0, 0, 10, 20);
        // From int min to int max the width is 2^32, which no int can hold, so the trim is dropped
        // and the item keeps the frame's size.
        QTest::newRow("trim from int min to int max")
            << QVariant(QRect(QPoint(low, 0), QPoint(high, 9))) << QVariant(frame)
            << QRect() << frame << QSizeF(10, 20);
        QTest::newRow("trim bottom wrapped")
            << QVariant(QRect(QPoint(0, high - 2), QPoint(9, low + 3))) << QVariant(frame)
            << QRect() << frame << QSizeF(10, 20);
        QTest::newRow("frame from int min to int max")
            << QVariant(QRect()) << QVariant(QRect(QPoint(low, low), QPoint(high, high)))
            << QRect() << QRect() << QSizeF(0, 0);
        // As QML hands them over: real rectangles rounded to int.
        QTest::newRow("QML trim at x 3e9")
            << QVariant(QRectF(3e9, 0, 10, 10)) << QVariant(QRectF(frame))
            << QRect() << frame << QSizeF(10, 20);
        QTest::newRow("QML trim at x 1e308")
            << QVariant(QRectF(1e308, 0, 10, 10)) << QVariant(QRectF(frame))
            << QRect() << frame << QSizeF(10, 20);
        QTest::newRow("QML frame at x 3e9")
            << QVariant(QRectF()) << QVariant(QRectF(3e9, 0, 64, 64))
            << QRect() << QRect() << QSizeF(0, 0);
        // A width of 10 starting at int max minus 9 ends exactly at int max, so it is stored and
        // used.
        QTest::newRow("near the limit but fitting")
            << QVariant(QRect(high - 9, 0, 10, 10)) << QVariant(frame)
            << QRect(high - 9, 0, 10, 10) << frame << QSizeF(10, 10);
    }

    void edgesBeyondInt()
    {
        QFETCH(QVariant, trim);
        QFETCH(QVariant, image);
        QFETCH(QRect, storedTrim);
        QFETCH(QRect, storedImage);
        QFETCH(QSizeF, size);

        TileImage tile;
        // setProperty goes through the property system as QML does, converting the QRectF rows to
        // QRect. A true result shows the value was accepted.
        QVERIFY(tile.setProperty("imageRect", image));
        QVERIFY(tile.setProperty("trimRect", trim));
        const QRect shownTrim = tile.getTrimRect();
        const QRect shownImage = tile.getImageRect();
        // Where no rectangle is expected, either an invalid rectangle or one spanning under 1000
        // pixels passes. The span is computed in 64 bits so the check itself cannot overflow.
        if (storedTrim.isNull())
            QVERIFY2(!shownTrim.isValid() || qint64(shownTrim.right()) - shownTrim.left() < 1000,
                     "trim rectangle kept with overflowing edges");
        else
            QCOMPARE(shownTrim, storedTrim);
        if (storedImage.isNull())
            QVERIFY2(!shownImage.isValid() || qint64(shownImage.right()) - shownImage.left() < 1000,
                     "frame rectangle kept with overflowing edges");
        else
            QCOMPARE(shownImage, storedImage);
        // Of these rows, only "near the limit but fitting" changes the size away from the frame or
        // zero, so it is the only one expected to have a trim.
        QCOMPARE(tile.hasTrim(), size != QSizeF(10, 20) && size != QSizeF(0, 0));
        QCOMPARE(tile.size(), size);
    }
};

QTEST_MAIN(TestTile)
#include "tst_tile.moc"
