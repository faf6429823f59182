// Tile without a window: the trim rule, the setters' signals and the item
// size that follows the shown rectangle on the GUI thread.

#include "views/tileimage.h"

#include <QSignalSpy>
#include <QtTest>

using Tilewright::TileImage;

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
        QCOMPARE(tile.getAsync(), true);
        QVERIFY(tile.flags() & QQuickItem::ItemHasContents);
        QVERIFY(tile.flags() & QQuickItem::ItemAcceptsDrops);
        QCOMPARE(tile.size(), QSizeF(0, 0));

        QQuickItem parent;
        TileImage child(&parent);
        QCOMPARE(child.parentItem(), &parent);
        QVERIFY(child.flags() & QQuickItem::ItemHasContents);
    }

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
        other.setTrimRect(trim);
        other.setImageRect(image);
        QCOMPARE(other.size(), size);
    }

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
        QCOMPARE(widths.count(), 1);
        tile.setTrimRect(QRect(10, 0, 10, 10));
        QCOMPARE(tile.size(), QSizeF(10, 10));
        tile.setTrimRect(QRect(0, 0, 10, 10));
        QCOMPARE(tile.size(), QSizeF(10, 10));
        QCOMPARE(widths.count(), 2);
        tile.setTrimRect(QRect());
        QCOMPARE(tile.size(), QSizeF(20, 10));

        // Without a frame rectangle the item keeps its size.
        tile.setImageRect(QRect());
        QCOMPARE(tile.size(), QSizeF(20, 10));
        tile.setImageRect(QRect(2, 2, 5, 6));
        QCOMPARE(tile.size(), QSizeF(5, 6));
    }
};

QTEST_MAIN(TestTile)
#include "tst_tile.moc"
