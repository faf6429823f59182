/*
 * Checks that the frame item behaves as a value: it can be built from a path or a URL, copied,
 * moved and assigned, its setters emit no change signals, and it survives a QVariant round trip.
 * It also checks that QDeadSpace and QMLUtil can be copied. QMLUtil's static image queries are run
 * against PNGs written into one shared temporary directory, and the controller is checked to
 * forward the same calls, including by name through its meta-object. initTestCase runs first and
 * fails the run if that directory is unusable. The image provider's cache is shared across tests,
 * so what imageFormat reports depends on which key an image was cached under.
 */
#include "controller/qdeadspace.h"
#include "controller/qimagemodelitem.h"
#include "controller/qmlutil.h"
#include "controller/tw.h"
#include "views/imageprovider.h"
#include "trimmerfixtures.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using Tilewright::QMLUtil;
using Tilewright::ImageModelv1::QImageModelItem;

// The frame item's value rules and the image queries.
class TestQmlUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void itemConstruction();
    void itemCopyAndMove();
    void itemAssignmentKeepsIdentity();
    void itemSettersEmitNothing();
    void itemThroughVariant();
    void copyableObjects();
    void filePathFromUrl_data();
    void filePathFromUrl();
    void imageSize();
    void imageFormat();
    void controllerForwards();

private:
    QString writePng(const QString &name, QSize size);

    QTemporaryDir m_dir;
};

// Fills the image with a half-transparent colour in Format_ARGB32, which is the format imageFormat
// later reports. The returned path is what callers wrap with QUrl::fromLocalFile.
QString TestQmlUtil::writePng(const QString &name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 200));
    return TrimmerFixtures::savePng(m_dir, name, image);
}

void TestQmlUtil::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The controller is fetched here, before any test uses it; the returned pointer is not kept.
    Tilewright::getTW();
}

void TestQmlUtil::itemConstruction()
{
    const QImageModelItem plain;
    QCOMPARE(plain.frameRect(), QRect());
    // A null QRect spans from 0 to 0 + 0 - 1, so right() is -1; a default item holds exactly that
    // rect.
    QCOMPARE(plain.frameRect().right(), -1);
    QVERIFY(plain.imageUrl().isEmpty());

    const QRect rect(1, 2, 3, 4);
    const QImageModelItem fromPath = QImageModelItem::createImageModelItem(rect, QStringLiteral("/abs/a.png"));
    QCOMPARE(fromPath.frameRect(), rect);
    QCOMPARE(fromPath.imageUrl(), QUrl(QStringLiteral("file:///abs/a.png")));
    QVERIFY(fromPath.parent() == nullptr);

    // A string that is already a URL is kept as one; toLocalFile decodes %20, so "b%20c.png"
    // becomes "b c.png".
    const QImageModelItem fromUrl(rect, QStringLiteral("file:///abs/b%20c.png"));
    QCOMPARE(fromUrl.imageUrl().toLocalFile(), QStringLiteral("/abs/b c.png"));
}

void TestQmlUtil::itemCopyAndMove()
{
    QObject owner;
    QImageModelItem original(QRect(5, 6, 7, 8), QStringLiteral("/abs/a.png"), &owner);
    QCOMPARE(original.parent(), &owner);

    const QImageModelItem copy(original);
    QVERIFY(copy.parent() == nullptr);
    QCOMPARE(copy.frameRect(), original.frameRect());
    QCOMPARE(copy.imageUrl(), original.imageUrl());

    // Neither a copy nor a move carries the parent. The moved-from item keeps its rect but reports
    // an empty URL.
    const QImageModelItem moved(std::move(original));
    QVERIFY(moved.parent() == nullptr);
    QCOMPARE(moved.frameRect(), QRect(5, 6, 7, 8));
    QCOMPARE(moved.imageUrl(), QUrl(QStringLiteral("file:///abs/a.png")));
    QCOMPARE(original.frameRect(), QRect(5, 6, 7, 8));
    QVERIFY(original.imageUrl().isEmpty());
}

void TestQmlUtil::itemAssignmentKeepsIdentity()
{
    QObject owner;
    QImageModelItem target(&owner);
    target.setObjectName(QStringLiteral("target"));
    const QImageModelItem source(QRect(1, 1, 2, 2), QStringLiteral("/abs/s.png"));

    // Assignment takes only frameRect and imageUrl; the target keeps its parent and objectName.
    target = source;
    QCOMPARE(target.parent(), &owner);
    QCOMPARE(target.objectName(), QStringLiteral("target"));
    QCOMPARE(target.frameRect(), QRect(1, 1, 2, 2));
    QCOMPARE(target.imageUrl(), source.imageUrl());

    const QImageModelItem other(QRect(3, 3, 4, 4), QStringLiteral("/abs/t.png"));
    // other is const, so std::move yields a const rvalue that binds to copy assignment, and other
    // keeps its URL.
    target = std::move(other);
    QCOMPARE(target.parent(), &owner);
    QCOMPARE(target.imageUrl(), QUrl(QStringLiteral("file:///abs/t.png")));
    QCOMPARE(other.imageUrl(), QUrl(QStringLiteral("file:///abs/t.png")));
}

void TestQmlUtil::itemSettersEmitNothing()
{
    QImageModelItem item;
    QSignalSpy rectSpy(&item, &QImageModelItem::frameRectChanged);
    QSignalSpy urlSpy(&item, &QImageModelItem::imageUrlChanged);
    item.setFrameRect(QRect(0, 0, 9, 9));
    item.setImageUrl(QUrl(QStringLiteral("file:///x.png")));
    // The QObject property path also succeeds silently: both spies still count 0 after the direct
    // setters and setProperty.
    QVERIFY(item.setProperty("frameRect", QRect(1, 1, 1, 1)));
    QCOMPARE(rectSpy.count(), 0);
    QCOMPARE(urlSpy.count(), 0);
    QCOMPARE(item.property("frameRect").toRect(), QRect(1, 1, 1, 1));
    QCOMPARE(item.property("imageUrl").toUrl(), QUrl(QStringLiteral("file:///x.png")));
}

void TestQmlUtil::itemThroughVariant()
{
    const QVariant variant = QVariant::fromValue(
        QImageModelItem::createImageModelItem(QRect(2, 3, 4, 5), QStringLiteral("/abs/v.png")));
    QVERIFY(variant.canConvert<QImageModelItem>());
    const QImageModelItem item = variant.value<QImageModelItem>();
    QCOMPARE(item.frameRect(), QRect(2, 3, 4, 5));
    QCOMPARE(item.imageUrl(), QUrl(QStringLiteral("file:///abs/v.png")));
    // An int variant does not convert to the item type.
    QVERIFY(!QVariant(3).canConvert<QImageModelItem>());
}

void TestQmlUtil::copyableObjects()
{
    QObject owner;
    Tilewright::QDeadSpace trimmer(&owner);
    const Tilewright::QDeadSpace trimmerCopy(trimmer);
    QVERIFY(trimmerCopy.parent() == nullptr);
    QMLUtil util(&owner);
    const QMLUtil utilCopy(util);
    QVERIFY(utilCopy.parent() == nullptr);
    // As with the frame item, assigning into util leaves its parent at &owner.
    util = utilCopy;
    QCOMPARE(util.parent(), &owner);
    QVERIFY(QVariant::fromValue(trimmer).canConvert<Tilewright::QDeadSpace>());
    QCOMPARE(trimmer.filePathFromURL(QUrl(QStringLiteral("file:///x/a%20b.png"))), QStringLiteral("/x/a b.png"));
}

void TestQmlUtil::filePathFromUrl_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("path");
    QTest::newRow("escaped blank") << QUrl(QStringLiteral("file:///tmp/a%20b.png")) << QStringLiteral("/tmp/a b.png");
    QTest::newRow("plain") << QUrl(QStringLiteral("file:///tmp/c.png")) << QStringLiteral("/tmp/c.png");
    // A URL with a non-file scheme maps to a null QString, not to its path part.
    QTest::newRow("not a file") << QUrl(QStringLiteral("http://h/a.png")) << QString();
}

void TestQmlUtil::filePathFromUrl()
{
    QFETCH(QUrl, url);
    QFETCH(QString, path);
    QCOMPARE(QMLUtil::filePathFromURL(url), path);
}

void TestQmlUtil::imageSize()
{
    const QUrl good = QUrl::fromLocalFile(writePng(QStringLiteral("size 30x20.png"), QSize(30, 20)));
    QCOMPARE(QMLUtil::imageSize(good), QSize(30, 20));
    QCOMPARE(QMLUtil::testGetImageSize(good), QSize(30, 20));

    const QUrl missing = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.png")));
    QCOMPARE(QMLUtil::imageSize(missing), QSize());
    // A file that fails to load leaves no cache entry under its URL string.
    QVERIFY(!Tilewright::getImageProvider()->isCached(missing.toString()));

    // A file that does not decode has no size either.
    const QString garbage = m_dir.filePath(QStringLiteral("garbage.png"));
    QFile file(garbage);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes begin like a PNG signature but do not decode, so the size comes back empty.
    QVERIFY(file.write("\x89PNG not a picture") > 0);
    file.close();
    QCOMPARE(QMLUtil::imageSize(QUrl::fromLocalFile(garbage)), QSize());
}

void TestQmlUtil::imageFormat()
{
    const QString path = writePng(QStringLiteral("format.png"), QSize(4, 4));
    const QUrl url = QUrl::fromLocalFile(path);
    // imageFormat reads only what is cached under the local path, so a freshly written file
    // reports "Unknown".
    QCOMPARE(QMLUtil::imageFormat(url), QStringLiteral("Unknown"));
    // Cached under its URL only: still unknown.
    QVERIFY(!QMLUtil::imageSize(url).isEmpty());
    QCOMPARE(QMLUtil::imageFormat(url), QStringLiteral("Unknown"));
    // Cached under its path.
    QVERIFY(Tilewright::getImageProvider()->requestTWImage(path, nullptr, QSize(-1, -1)));
    QCOMPARE(QMLUtil::imageFormat(url), QStringLiteral("32-bit ARGB"));
}

void TestQmlUtil::controllerForwards()
{
    auto *tw = Tilewright::getTW();
    const QImageModelItem item = tw->imageModelItem(QRect(0, 0, 2, 2), QStringLiteral("/abs/f.png"));
    QCOMPARE(item.imageUrl(), QUrl(QStringLiteral("file:///abs/f.png")));
    const QUrl url = QUrl::fromLocalFile(writePng(QStringLiteral("forward.png"), QSize(3, 5)));
    QCOMPARE(tw->imageSize(url), QSize(3, 5));
    QCOMPARE(tw->getTestImageSize(url), QSize(3, 5));
    QCOMPARE(tw->filePathFromURL(QUrl(QStringLiteral("file:///y/a%20b.png"))), QStringLiteral("/y/a b.png"));
    // forward.png is never cached under its path, so the controller reports "Unknown" just like
    // QMLUtil.
    QCOMPARE(tw->imageFormat(url), QStringLiteral("Unknown"));

    // Through the meta-object, as QML calls it.
    QSize invoked;
    // The call by name succeeds only if imageSize is invokable on the meta-object.
    // DirectConnection runs it on this thread, so invoked is filled before the comparison.
    QVERIFY(QMetaObject::invokeMethod(tw, "imageSize", Qt::DirectConnection, Q_RETURN_ARG(QSize, invoked),
                                      Q_ARG(QUrl, url)));
    QCOMPARE(invoked, QSize(3, 5));
}

QTEST_MAIN(TestQmlUtil)
#include "tst_qmlutil.moc"
