#include "controller/qdeadspace.h"
#include "controller/qimagemodelitem.h"
#include "controller/tw.h"
#include "formats/freeimageconverter.h"
#include "image/image.h"
#include "trimmerfixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <vector>

using Tilewright::Image;
using Tilewright::QDeadSpace;
using Tilewright::ImageModelv1::QImageModelItem;

using TrimmerFixtures::transparent;
using TrimmerFixtures::withBlock;

namespace {

// Each frame decoded by a converter of its own; null when it yields no image.
std::shared_ptr<Image> decode(const QUrl &url)
{
    Tilewright::FreeImageConverter converter;
    converter.open(url);
    return converter.hasFormat() ? converter.getImage() : nullptr;
}

QRect toRect(const Image::Rect &box, const QRect &frame)
{
    if (box.left > box.right || box.top > box.bottom)
        return frame;
    return QRect(int(box.left), int(box.top), int(box.right - box.left + 1.0f),
                 int(box.bottom - box.top + 1.0f));
}

} // namespace

// The trimmer's per-source trim-all against the plain algorithm: every frame
// held at once, and multiTrim over the whole list for each frame.
class TestTrimmerReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchesLiteralAlgorithm();

private:
    QString fixture(const QString &name, const QImage &image);

    QTemporaryDir m_dir;
};

QString TestTrimmerReference::fixture(const QString &name, const QImage &image)
{
    // A null picture names a file that is never written.
    const QString path = image.isNull() ? m_dir.filePath(name) : TrimmerFixtures::savePng(m_dir, name, image);
    return QUrl::fromLocalFile(path).toString();
}

void TestTrimmerReference::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Tilewright::getTW();
}

void TestTrimmerReference::matchesLiteralAlgorithm()
{
    // Two sliced sheets, one transparent and one opaque on white.
    QImage sheetA = transparent(QSize(32, 16));
    sheetA = withBlock(sheetA, QRect(3, 5, 1, 1), Qt::red);
    sheetA = withBlock(sheetA, QRect(20, 2, 6, 8), QColor(0, 255, 0, 128));
    const QString a = fixture(QStringLiteral("sheetA.png"), sheetA);

    QImage sheetB(48, 16, QImage::Format_ARGB32);
    sheetB.fill(Qt::white);
    sheetB = withBlock(sheetB, QRect(1, 9, 3, 2), Qt::black);
    sheetB = withBlock(sheetB, QRect(30, 14, 1, 1), Qt::blue);
    sheetB = withBlock(sheetB, QRect(33, 0, 14, 1), Qt::red);
    const QString b = fixture(QStringLiteral("sheetB.png"), sheetB);

    // Movie frames sharing one rectangle.
    QStringList movie;
    const QList<QRect> blocks{QRect(6, 6, 2, 2), QRect(1, 12, 3, 1), QRect(13, 2, 1, 5), QRect(9, 9, 1, 1)};
    for (int i = 0; i < blocks.size(); ++i)
        movie.append(fixture(QStringLiteral("m%1.png").arg(i), withBlock(transparent(QSize(16, 16)), blocks[i],
                                                                        QColor(40 * i, 90, 200, 255))));
    const QString missing = fixture(QStringLiteral("missing.png"), QImage());

    const QRect cell(0, 0, 16, 16);
    struct Frame
    {
        QString url;
        QRect rect;
    };
    const std::vector<Frame> frames{
        {movie[0], cell},
        {a, QRect(0, 0, 16, 16)},
        {movie[1], cell},
        {missing, cell},
        {b, QRect(0, 0, 16, 16)},
        {a, QRect(16, 0, 16, 16)},
        {b, QRect(16, 0, 16, 16)},
        {QString(), QRect()}, // a plain number
        {movie[2], QRect(8, 8, 16, 16)},
        {b, QRect(32, 0, 16, 16)},
        {movie[3], cell},
        {movie[1], cell}, // repeated, not next to its first use
    };

    QVariantList items;
    for (const Frame &frame : frames) {
        if (frame.url.isEmpty())
            items.append(QVariant(7));
        else
            items.append(QVariant::fromValue(QImageModelItem::createImageModelItem(frame.rect, frame.url)));
    }

    // The plain algorithms.
    std::vector<std::shared_ptr<Image>> images;
    std::vector<bool> opened;
    for (const Frame &frame : frames) {
        if (frame.url.isEmpty())
            continue;
        const auto image = decode(QUrl(frame.url));
        opened.push_back(image != nullptr);
        if (image)
            images.push_back(image);
    }
    QVariantList expectedAll;
    QVariantList expectedEach;
    std::size_t n = 0;
    for (const Frame &frame : frames) {
        if (frame.url.isEmpty())
            continue;
        if (!opened[n++]) {
            // A frame that cannot be read gets an invalid rectangle.
            expectedAll.append(QVariant(QRect()));
            expectedEach.append(QVariant(QRect()));
            continue;
        }
        expectedAll.append(QVariant(toRect(Image::multiTrim(frame.rect, images), frame.rect)));
        expectedEach.append(QVariant(toRect(decode(QUrl(frame.url))->trim(frame.rect), frame.rect)));
    }
    QCOMPARE(expectedAll.size(), 11);
    // The fixture is not degenerate: each distinct rectangle gets its own
    // union, and it differs from the frame's own box.
    QVERIFY(expectedAll[0] != expectedAll[5]);
    QVERIFY(expectedAll[5] != expectedAll[9]);
    QVERIFY(expectedAll[0] != expectedAll[8]);
    QVERIFY(expectedAll[0] != expectedEach[0]);

    QDeadSpace trimmer;
    QCOMPARE(trimmer.extractRectsPreserveLocation(items), expectedAll);
    QCOMPARE(trimmer.extractRects(items), expectedEach);
}

QTEST_MAIN(TestTrimmerReference)
#include "tst_trimmerreference.moc"
