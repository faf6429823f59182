/*
 * Tests Image, the pixel container built on Buffer, against QImage pictures. The fixtures write
 * the stored bytes by hand, with rows bottom-up: RGBA_U8 as blue, green, red, alpha; RGB_U8 as
 * red, green, blue; PALETTE_8 as index bytes plus a 1024-byte red, green, blue, alpha palette.
 * Conversion to QImage is the oracle for construction, byte order, copyRect, blitRect and
 * palettes. Raw byte comparisons pin down swapRnB, clear, equality, storage coverage and the type
 * tables. Fenced pads the pixels with 0xA5 bytes, so a cut shows any bytes read from outside its
 * source's rows.
 */
#include "image/image.h"

#include "imagefixtures.h"

#include <QtTest>

#include <cstring>
#include <random>

using namespace Tilewright;
using namespace ImageFixtures;

// Registers Type with the meta-type system so it can be a QTest::addColumn column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Tilewright::Type)

namespace {

// A PALETTE_8 image as the still-image reader leaves it: a 1024-byte palette
// of red, green, blue, alpha entries and width x height index bytes.
std::shared_ptr<Image> paletteImage(int width, int height, const QVector<QRgb> &colours,
                                    const std::function<int(int x, int y)> &indexAt)
{
    // The constructor's own buffers are replaced below by zeroed ones of exactly 1024 and width *
    // height bytes, so palette entries beyond colours stay transparent black (0, 0, 0, 0).
    auto image = std::make_shared<Image>(width, height, PALETTE_8);
    image->m_palette.init(1024);
    image->m_pixels.init(width * height);
    for (int i = 0; i < colours.size(); ++i) {
        // Entry i starts at byte i * 4 of the 1024, so colours holds at most 256 entries.
        unsigned char *e = image->m_palette.m_data + i * 4;
        e[0] = qRed(colours[i]);
        e[1] = qGreen(colours[i]);
        e[2] = qBlue(colours[i]);
        e[3] = qAlpha(colours[i]);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->m_pixels.m_data[(height - 1 - y) * width + x] = static_cast<unsigned char>(indexAt(x, y));
    return image;
}

// What a cut of the picture at rect must look like: the overlapping pixels,
// transparent black elsewhere.
QImage expectedCut(const QImage &picture, const QRect &rect)
{
    QImage expected(rect.size(), QImage::Format_ARGB32);
    // 0 is transparent black in ARGB32, which the cut must hold wherever rect leaves the picture.
    expected.fill(0);
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x) {
            const QPoint p = rect.topLeft() + QPoint(x, y);
            // With rect (-2, 1, 5, 2) on an 8 x 6 picture, columns -2 and -1 stay 0 and columns 0
            // to 2 are copied.
            if (picture.rect().contains(p))
                expected.setPixel(x, y, picture.pixel(p));
        }
    return expected;
}

// Moves an image's pixel bytes, for the life of this object, into the middle
// of a larger block whose bytes before and after them are 0xA5: an operation
// that reads outside the image's own rows then shows it in its result, where
// a read just outside the mapping might find zeros. The image gets its own
// mapping back at the end.
class Fenced
{
public:
    // 64 KiB of 0xA5 sits on each side of the moved pixels.
    static constexpr long long fence = 64 * 1024;

    explicit Fenced(Image &image)
        : m_image(image), m_own(image.m_pixels.m_data), m_block(image.m_pixels.m_size + 2 * fence)
    {
        if (!m_own || !m_block.m_data)
            return;
        std::memset(m_block.m_data, 0xA5, size_t(m_block.m_size));
        std::memcpy(m_block.m_data + fence, m_own, size_t(image.m_pixels.m_size));
        // Only the data pointer is redirected, so m_size and m_file still describe the image's own
        // buffer. Any write made through the image meanwhile lands in the block and is lost when
        // the pointer is restored, so only reading operations belong under a Fenced.
        m_image.m_pixels.m_data = m_block.m_data + fence;
    }
    // The destructor body runs before m_block is destroyed, so the image never points into a block
    // that is already gone.
    ~Fenced() { m_image.m_pixels.m_data = m_own; }
    // Copying is deleted so that a single object restores the pointer.
    Fenced(Fenced const &) = delete;
    Fenced &operator=(Fenced const &) = delete;

    bool isValid() const { return m_own && m_image.m_pixels.m_data == m_block.m_data + fence; }

private:
    Image &m_image;
    // The image's own mapping, handed back by the destructor.
    unsigned char *m_own;
    Buffer m_block;
};

} // namespace

class TestImage : public QObject
{
    Q_OBJECT
private slots:
    void construction_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<Tilewright::Type>("type");
        QTest::newRow("rgba 3x2") << 3 << 2 << RGBA_U8;
        QTest::newRow("rgb 5x1") << 5 << 1 << RGB_U8;
        // CH1_F32 still gets zeroed storage, but converting it to QImage gives a null image.
        QTest::newRow("unhandled type") << 2 << 2 << CH1_F32;
        QTest::newRow("width 0") << 0 << 4 << RGBA_U8;
        QTest::newRow("height 0") << 4 << 0 << RGBA_U8;
    }
    void construction()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(Tilewright::Type, type);
        Image image(width, height, type);
        QCOMPARE(image.m_type, type);
        QCOMPARE(image.m_sourceType, type);
        // The extent runs from 0, 0 to width, height as floats.
        QCOMPARE(image.m_extent.right, float(width));
        QCOMPARE(image.m_extent.bottom, float(height));
        QCOMPARE(image.m_keyColor, (std::array<float, 3>{{0, 0, 0}}));
        QVERIFY(!image.m_palette.m_data);
        QCOMPARE(image.countPixels(), std::uint32_t(width * height));
        // With width or height 0 there are no pixels, so the image counts as empty and both
        // copyRect forms give null.
        if (width * height == 0) {
            QVERIFY(image.isEmpty());
            QVERIFY(QImage(image).isNull());
            QVERIFY(!image.copyRect(QRect(0, 0, 1, 1)));
            QVERIFY(!image.copyRect(0, 0, 1, 1));
            return;
        }
        QVERIFY(!image.isEmpty());
        // 4 bytes per pixel for every type here, RGB_U8 and CH1_F32 included: the rgb 5 x 1 row
        // gets 20 bytes.
        QCOMPARE(image.m_pixels.m_size, (long long)width * height * 4);
        QCOMPARE(bytes(image.m_pixels), QByteArray(width * height * 4, '\0'));
        const QImage converted = image;
        if (type == CH1_F32) {
            QVERIFY(converted.isNull());
        } else {
            QCOMPARE(converted.size(), QSize(width, height));
            QCOMPARE(converted.format(), QImage::Format_ARGB32);
            // Zeroed RGB_U8 storage converts to opaque black, and RGBA_U8 storage to transparent
            // black.
            const QRgb expected = type == RGBA_U8 ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    QCOMPARE(converted.pixel(x, y), expected);
        }
    }

    void bottomUpRowsAndByteOrder()
    {
        Image image(1, 2, RGBA_U8);
        // Buffer row 0 (255, 0, 0, 255), read as blue, green, red, alpha, is blue and becomes the
        // bottom picture row. Row 1 (0, 0, 255, 255) is red and becomes the top row.
        const unsigned char rows[8] = {255, 0, 0, 255, 0, 0, 255, 255};
        std::memcpy(image.m_pixels.m_data, rows, 8);
        const QImage converted = image;
        QCOMPARE(converted.pixel(0, 0), qRgba(255, 0, 0, 255)); // top: red
        QCOMPARE(converted.pixel(0, 1), qRgba(0, 0, 255, 255)); // bottom: blue

        Image rgb(1, 2, RGB_U8);
        // For RGB_U8, buffer row 0 (1, 2, 3) is red, green, blue and becomes the bottom pixel.
        const unsigned char rgbRows[6] = {1, 2, 3, 4, 5, 6};
        std::memcpy(rgb.m_pixels.m_data, rgbRows, 6);
        const QImage rgbConverted = rgb;
        QCOMPARE(rgbConverted.pixel(0, 1), qRgb(1, 2, 3));
        QCOMPARE(rgbConverted.pixel(0, 0), qRgb(4, 5, 6));

        // A larger picture survives the round trip unchanged.
        const QImage picture = noise(37, 23, 7);
        QCOMPARE(QImage(*rgbaFrom(picture)), picture);
        // The noise is opaque here because an RGB_U8 image holds no alpha and converts to opaque
        // pixels.
        const QImage opaque = noise(13, 9, 8, false);
        QCOMPARE(QImage(*rgbFrom(opaque)), opaque);
    }

    void paletteConversion()
    {
        const QVector<QRgb> colours = {qRgba(10, 20, 30, 255), qRgba(200, 100, 50, 128), qRgba(0, 0, 0, 0)};
        // Index (x + y) % 3 picks the colour, and the conversion takes each entry's red, green,
        // blue and alpha as stored.
        auto image = paletteImage(3, 2, colours, [](int x, int y) { return (x + y) % 3; });
        const QImage converted = *image;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(converted.pixel(x, y), colours[(x + y) % 3]);

        // Without its palette a palette image has no usable storage.
        Image bare(3, 2, PALETTE_8);
        // The constructor gives a PALETTE_8 image no palette buffer, so it counts as having no
        // usable storage.
        QVERIFY(bare.isEmpty());
        QVERIFY(QImage(bare).isNull());
        QVERIFY(!bare.copyRect(QRect(0, 0, 1, 1)));
    }

    void copyRectPicture_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::newRow("whole") << QRect(0, 0, 8, 6);
        QTest::newRow("top-left pixel") << QRect(0, 0, 1, 1);
        QTest::newRow("inside") << QRect(2, 1, 4, 3);
        QTest::newRow("bottom row") << QRect(0, 5, 8, 1);
        // Rows 4 and 5 of the picture are inside; rows 6 to 8 of the cut are transparent black.
        QTest::newRow("overhangs bottom") << QRect(1, 4, 3, 5);
        QTest::newRow("overhangs left") << QRect(-2, 1, 5, 2);
        QTest::newRow("overhangs bottom-left") << QRect(-3, 3, 6, 6);
        QTest::newRow("overhangs top-right") << QRect(5, -2, 6, 4);
        QTest::newRow("around") << QRect(-1, -1, 10, 8);
        QTest::newRow("outside") << QRect(20, 20, 2, 2);
    }
    void copyRectPicture()
    {
        QFETCH(QRect, rect);
        const QImage picture = noise(8, 6, 42);
        for (const bool rgba : {true, false}) {
            // Going through RGB32 and back makes every pixel opaque, the same picture rgbFrom's
            // RGB_U8 image converts back to.
            const QImage source = rgba ? picture : picture.convertToFormat(QImage::Format_RGB32)
                                                       .convertToFormat(QImage::Format_ARGB32);
            auto image = rgba ? rgbaFrom(source) : rgbFrom(source);
            // Bytes outside the source's rows must never reach the cut.
            const Fenced fenced(*image);
            QVERIFY(fenced.isValid());
            // This overload takes the rect in picture coordinates, top row first.
            auto cut = image->copyRect(rect);
            QVERIFY(cut);
            QCOMPARE(cut->m_type, image->m_type);
            QCOMPARE(cut->m_sourceType, image->m_type);
            QCOMPARE(cut->width(), rect.width());
            QCOMPARE(cut->height(), rect.height());
            QImage expected = expectedCut(source, rect);
            if (!rgba) {
                // Uncovered RGB_U8 pixels are black, opaque.
                for (int y = 0; y < expected.height(); ++y)
                    for (int x = 0; x < expected.width(); ++x)
                        expected.setPixel(x, y, expected.pixel(x, y) | 0xFF000000u);
            }
            QCOMPARE(QImage(*cut), expected);
        }
        auto whole = rgbaFrom(picture);
        if (rect == QRect(0, 0, 8, 6))
            QVERIFY(*whole->copyRect(rect) == *whole);
    }

    void copyRectBuffer_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("bottom-left pixel") << 0 << 0 << 1 << 1;
        QTest::newRow("inside") << 1 << 2 << 3 << 2;
        // (5, 4, 6, 5) on the 8 x 6 buffer overlaps columns 5 to 7 and buffer rows 4 and 5 only.
        QTest::newRow("beyond the source") << 5 << 4 << 6 << 5;
        QTest::newRow("outside") << 9 << 0 << 2 << 2;
    }
    void copyRectBuffer()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        const QImage picture = noise(8, 6, 3);
        auto image = rgbaFrom(picture);
        const Fenced fenced(*image);
        QVERIFY(fenced.isValid());
        auto cut = image->copyRect(x, y, width, height);
        QVERIFY(cut);
        // Buffer row y is picture row height - 1 - y; the cut is bottom-up too.
        const QRect pictureRect(x, picture.height() - y - height, width, height);
        QCOMPARE(QImage(*cut), expectedCut(picture, pictureRect));
    }

    void copyRectPalette()
    {
        const QVector<QRgb> colours = {qRgba(1, 2, 3, 255), qRgba(250, 0, 9, 255), qRgba(5, 6, 7, 0)};
        auto image = paletteImage(4, 4, colours, [](int x, int y) { return (x * y) % 3; });
        auto cut = image->copyRect(QRect(1, 1, 2, 3));
        QVERIFY(cut);
        QCOMPARE(cut->m_type, PALETTE_8);
        // The cut carries a full copy of the 1024 palette bytes, not only the entries it uses.
        QCOMPARE(bytes(cut->m_palette), bytes(image->m_palette));
        QCOMPARE(QImage(*cut), expectedCut(QImage(*image), QRect(1, 1, 2, 3)));
    }

    void blitRect_data()
    {
        QTest::addColumn<Tilewright::Type>("destinationType");
        QTest::addColumn<Tilewright::Type>("sourceType");
        QTest::addColumn<QSize>("destinationSize");
        QTest::addColumn<QSize>("sourceSize");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("copies");
        QTest::newRow("rgba whole") << RGBA_U8 << RGBA_U8 << QSize(4, 3) << QSize(4, 3) << QPoint(0, 0) << true;
        QTest::newRow("rgba inside") << RGBA_U8 << RGBA_U8 << QSize(6, 5) << QSize(3, 2) << QPoint(2, 1) << true;
        QTest::newRow("rgba at the corner") << RGBA_U8 << RGBA_U8 << QSize(6, 5) << QSize(3, 2) << QPoint(3, 3) << true;
        // An RGBA_U8 source that would stick out anywhere copies nothing at all, while the RGB_U8
        // and PALETTE_8 rows below are clipped instead.
        QTest::newRow("rgba does not fit: nothing") << RGBA_U8 << RGBA_U8 << QSize(4, 3) << QSize(4, 3) << QPoint(1, 0) << false;
        // Buffer rows 4 and 5 in a 5-row destination: the source does not fit, so nothing changes.
        QTest::newRow("rgba too high: nothing") << RGBA_U8 << RGBA_U8 << QSize(6, 5) << QSize(3, 2) << QPoint(0, 4) << false;
        QTest::newRow("rgb into rgba, clipped") << RGBA_U8 << RGB_U8 << QSize(4, 3) << QSize(4, 3) << QPoint(1, 0) << true;
        QTest::newRow("rgb into rgba, inside") << RGBA_U8 << RGB_U8 << QSize(6, 5) << QSize(2, 2) << QPoint(1, 2) << true;
        QTest::newRow("palette into rgba, clipped") << RGBA_U8 << PALETTE_8 << QSize(5, 4) << QSize(3, 3) << QPoint(3, 2) << true;
        QTest::newRow("rgba into rgb") << RGB_U8 << RGBA_U8 << QSize(5, 4) << QSize(3, 3) << QPoint(1, 1) << true;
        QTest::newRow("rgb into rgb, clipped") << RGB_U8 << RGB_U8 << QSize(3, 3) << QSize(3, 3) << QPoint(2, 1) << true;
        // A PALETTE_8 destination is never written.
        QTest::newRow("into palette: nothing") << PALETTE_8 << RGBA_U8 << QSize(3, 3) << QSize(2, 2) << QPoint(0, 0) << false;
    }
    void blitRect()
    {
        QFETCH(Tilewright::Type, destinationType);
        QFETCH(Tilewright::Type, sourceType);
        QFETCH(QSize, destinationSize);
        QFETCH(QSize, sourceSize);
        QFETCH(QPoint, at);
        QFETCH(bool, copies);

        const auto make = [](Type type, QSize size, unsigned seed) {
            const QImage picture = noise(size.width(), size.height(), seed, type == RGBA_U8);
            if (type == RGBA_U8)
                return rgbaFrom(picture);
            if (type == RGB_U8)
                return rgbFrom(picture);
            QVector<QRgb> colours;
            std::mt19937 random(seed);
            // 256 random colours, random alpha included, indexed by (x * 31 + y * 17 + seed) %
            // 256, so every entry can be reached.
            for (int i = 0; i < 256; ++i)
                colours << QRgb(random());
            return paletteImage(size.width(), size.height(), colours,
                                [seed](int x, int y) { return int((x * 31 + y * 17 + seed) % 256); });
        };
        auto destination = make(destinationType, destinationSize, 1);
        auto source = make(sourceType, sourceSize, 2);
        // Taken before the blit, this picture supplies every pixel the blit leaves alone.
        const QImage before = *destination;
        const QImage sourcePicture = *source;
        destination->blitRect(at.x(), at.y(), *source);
        QImage expected = before;
        if (copies) {
            // Buffer position (x, y) is picture position (x, height - 1 - y).
            for (int i = 0; i < sourceSize.height(); ++i)
                for (int j = 0; j < sourceSize.width(); ++j) {
                    const QPoint d(at.x() + j, destinationSize.height() - 1 - (at.y() + i));
                    // With a 3 x 3 palette source at (3, 2) in 5 x 4, column 5 and buffer row 4
                    // (picture row -1) fall outside, so only j and i in 0..1 are copied.
                    if (d.x() >= destinationSize.width() || d.y() < 0)
                        continue;
                    QRgb c = sourcePicture.pixel(j, sourceSize.height() - 1 - i);
                    if (destinationType == RGB_U8 && sourceType == RGBA_U8) {
                        // Bytes 0 to 2 are taken as they are: blue lands in red.
                        c = qRgb(qBlue(c), qGreen(c), qRed(c));
                    }
                    // An RGB_U8 destination converts opaque whatever alpha the source pixel had.
                    if (destinationType == RGB_U8)
                        c |= 0xFF000000u;
                    expected.setPixel(d, c);
                }
        }
        QCOMPARE(QImage(*destination), expected);
    }

    void blitPaletteBytes()
    {
        // Index 0 picks entry 0, which is all zero; index 3 picks the stored bytes 10, 20, 30,
        // 255.
        auto source = paletteImage(2, 1, {0, 0, 0, qRgba(10, 20, 30, 255)}, [](int x, int) { return x ? 3 : 0; });
        Image destination(2, 1, RGBA_U8);
        destination.blitRect(0, 0, *source);
        // The entry's 10, 20, 30, 255 arrive as 30, 20, 10, 255, blue, green, red, alpha, like any
        // RGBA_U8 pixel.
        QCOMPARE(bytes(destination.m_pixels, 8), QByteArray("\0\0\0\0\x1e\x14\x0a\xff", 8));
    }

    void blitRgbIntoRgbaSameWidthAtOne()
    {
        // An RGBA_U8 source that does not fit copies nothing; an RGB_U8 one is
        // clipped and loses only its last column.
        auto rgbaSource = rgbaFrom(noise(3, 2, 5));
        auto rgbSource = rgbFrom(noise(3, 2, 6, false));
        Image a(3, 2, RGBA_U8), b(3, 2, RGBA_U8);
        a.blitRect(1, 0, *rgbaSource);
        // The RGBA_U8 source sticks out by one column, so all 24 bytes of a stay zero.
        QCOMPARE(bytes(a.m_pixels), QByteArray(24, '\0'));
        b.blitRect(1, 0, *rgbSource);
        for (int r = 0; r < 2; ++r) {
            // Each row is 12 bytes, 3 pixels of 4; column 0 stays untouched.
            QCOMPARE(bytes(b.m_pixels).mid(r * 12, 4), QByteArray(4, '\0'));
            for (int x = 1; x < 3; ++x) {
                const unsigned char *s = rgbSource->m_pixels.m_data + (r * 3 + x - 1) * 3;
                const unsigned char *d = b.m_pixels.m_data + (r * 3 + x) * 4;
                // The source's red, green, blue bytes are stored reversed as blue, green, red,
                // with alpha 255 added.
                QCOMPARE(d[0], s[2]);
                QCOMPARE(d[1], s[1]);
                QCOMPARE(d[2], s[0]);
                QCOMPARE(d[3], (unsigned char)255);
            }
        }
    }

    // An image has usable storage only when its pixel buffer covers its
    // extent (and a palette image has its 256 palette entries); otherwise
    // every operation treats it as having none instead of reading past the
    // mapping.
    void storageCoversExtent_data()
    {
        QTest::addColumn<Tilewright::Type>("type");
        QTest::addColumn<QSize>("extent");
        QTest::addColumn<long long>("pixelBytes");
        QTest::addColumn<long long>("paletteBytes");
        QTest::addColumn<bool>("usable");
        // RGBA_U8 needs 4 x 3 x 4 = 48 bytes and RGB_U8 4 x 3 x 3 = 36; PALETTE_8 needs 12 index
        // bytes plus 1024 palette bytes.
        QTest::newRow("rgba exactly covered") << RGBA_U8 << QSize(4, 3) << 48LL << 0LL << true;
        QTest::newRow("rgba one byte short") << RGBA_U8 << QSize(4, 3) << 47LL << 0LL << false;
        // Extent 5 x 3 needs 60 bytes, and 48 do not cover it.
        QTest::newRow("rgba extent grown past the pixels") << RGBA_U8 << QSize(5, 3) << 48LL << 0LL << false;
        QTest::newRow("rgb exactly covered") << RGB_U8 << QSize(4, 3) << 36LL << 0LL << true;
        QTest::newRow("rgb one byte short") << RGB_U8 << QSize(4, 3) << 35LL << 0LL << false;
        QTest::newRow("palette exactly covered") << PALETTE_8 << QSize(4, 3) << 12LL << 1024LL << true;
        QTest::newRow("palette pixels short") << PALETTE_8 << QSize(4, 3) << 11LL << 1024LL << false;
        QTest::newRow("palette entries short") << PALETTE_8 << QSize(4, 3) << 12LL << 1020LL << false;
    }
    void storageCoversExtent()
    {
        QFETCH(Tilewright::Type, type);
        QFETCH(QSize, extent);
        QFETCH(long long, pixelBytes);
        QFETCH(long long, paletteBytes);
        QFETCH(bool, usable);
        // The buffers and the extent are then set by hand, so coverage depends only on the row's
        // values.
        Image image(1, 1, type);
        image.m_pixels.init(pixelBytes);
        QVERIFY(image.m_pixels.m_data);
        std::memset(image.m_pixels.m_data, 0x5A, size_t(pixelBytes));
        image.m_palette.init(paletteBytes);
        if (paletteBytes > 0)
            std::memset(image.m_palette.m_data, 0x3C, size_t(paletteBytes));
        image.m_extent = Image::Rect{0.0f, 0.0f, float(extent.width()), float(extent.height())};
        const QByteArray pixelsBefore = bytes(image.m_pixels);
        const QByteArray paletteBefore = bytes(image.m_palette);

        QCOMPARE(image.isEmpty(), !usable);
        QCOMPARE(QImage(image).isNull(), !usable);
        if (usable)
            QCOMPARE(QImage(image).size(), extent);
        QCOMPARE(bool(image.copyRect(QRect(QPoint(0, 0), extent))), usable);
        QCOMPARE(bool(image.copyRect(0, 0, extent.width(), extent.height())), usable);
        Image other(extent.width(), extent.height(), RGBA_U8);
        QVERIFY(!other.isEmpty());
        if (!usable) {
            // An unusable image is unequal to a usable one in either order.
            QVERIFY(other != image);
            QVERIFY(image != other);
            // Nothing reads or writes the bytes it holds.
            image.swapRnB();
            image.blitRect(0, 0, other);
            other.blitRect(0, 0, image);
            // Blitting from an unusable image left other's zeros alone.
            QCOMPARE(bytes(other.m_pixels), QByteArray(int(other.m_pixels.m_size), '\0'));
            image.fill(1, 1, 1, 1);
            QVERIFY(!image.forEach([](const Image::Point &, float &, float &, float &, float &) { return true; }));
            QVERIFY(!image.forEach32([](const Image::Point &, std::uint32_t) { return true; }));
            const Image::Rect box = image.trim(QRect(QPoint(0, 0), extent));
            QVERIFY(box.left > box.right);
            // The bytes are unchanged, so none of the calls above read or wrote them.
            QCOMPARE(bytes(image.m_pixels), pixelsBefore);
            QCOMPARE(bytes(image.m_palette), paletteBefore);
        }
    }

    void swapRnB_data()
    {
        QTest::addColumn<Tilewright::Type>("type");
        QTest::newRow("rgba") << RGBA_U8;
        QTest::newRow("rgb") << RGB_U8;
        QTest::newRow("palette") << PALETTE_8;
    }
    void swapRnB()
    {
        QFETCH(Tilewright::Type, type);
        std::shared_ptr<Image> image;
        if (type == RGBA_U8) {
            image = rgbaFrom(noise(5, 4, 11));
        } else if (type == RGB_U8) {
            image = rgbFrom(noise(3, 3, 12, false));
        } else {
            // Every one of the 256 entries has red unlike blue, the last one
            // included.
            QVector<QRgb> colours;
            for (int i = 0; i < 256; ++i)
                colours << qRgba(i, 255 - i, (i + 128) % 256, (i * 7) % 256);
            // This last entry, stored as 250, 20, 30, 40, is checked after the swap below.
            colours[255] = qRgba(250, 20, 30, 40);
            image = paletteImage(4, 4, colours, [](int x, int y) { return (x * 67 + y * 13) % 256; });
        }
        const QByteArray pixels = bytes(image->m_pixels);
        const QByteArray palette = bytes(image->m_palette);

        // Bytes 0 and 2 of each pixel (of each palette entry for a palette
        // image) change places; nothing else changes, an RGB_U8 buffer's
        // unused tail included.
        QByteArray expectedPixels = pixels;
        QByteArray expectedPalette = palette;
        QByteArray &swapped = type == PALETTE_8 ? expectedPalette : expectedPixels;
        const int step = type == RGB_U8 ? 3 : 4;
        // A palette image swaps its 256 entries and leaves the index bytes. The other types swap
        // width * height pixels only, so for the 3 x 3 RGB_U8 image 27 of its 36 bytes move and
        // the unused tail stays.
        const int count = type == PALETTE_8 ? 256 : image->width() * image->height();
        char *data = swapped.data();
        for (int i = 0; i < count; ++i)
            std::swap(data[i * step], data[i * step + 2]);
        image->swapRnB();
        QCOMPARE(bytes(image->m_pixels), expectedPixels);
        QCOMPARE(bytes(image->m_palette), expectedPalette);
        if (type == PALETTE_8) {
            // Entry 0, qRgba(0, 255, 128, 0), is stored as 0, 255, 128, 0 and becomes 128, 255, 0,
            // 0. Entry 255 goes from 250, 20, 30, 40 to 30, 20, 250, 40.
            QCOMPARE(bytes(image->m_palette, 4), QByteArray("\x80\xff\0\0", 4));
            QCOMPARE(bytes(image->m_palette).mid(1020), QByteArray("\x1e\x14\xfa\x28", 4));
        }
        // A second swap brings back the original bytes.
        image->swapRnB();
        QCOMPARE(bytes(image->m_pixels), pixels);
        QCOMPARE(bytes(image->m_palette), palette);
    }

    // clear() fills by the source type, with the key colour's bytes in the
    // order red, green, blue (and alpha 0 for RGBA_U8).
    void clear_data()
    {
        QTest::addColumn<Tilewright::Type>("type");
        QTest::addColumn<Tilewright::Type>("sourceType");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QVector<float>>("key");
        QTest::addColumn<QByteArray>("group"); // empty: the bytes stay as they were
        const QVector<float> black = {0.0f, 0.0f, 0.0f};
        const QVector<float> orange = {1.0f, 0.5f, 0.0f};
        QTest::newRow("fresh rgba") << RGBA_U8 << RGBA_U8 << false << black << QByteArray(4, '\0');
        QTest::newRow("used rgba") << RGBA_U8 << RGBA_U8 << true << black << QByteArray(4, '\0');
        // Orange is 1.0, 0.5, 0.0: 255, then 127.5 becomes 127 (0x7f), then 0; alpha 0.
        QTest::newRow("rgba, key colour") << RGBA_U8 << RGBA_U8 << true << orange << QByteArray("\xff\x7f\0\0", 4);
        QTest::newRow("rgba, key with blue") << RGBA_U8 << RGBA_U8 << false << QVector<float>{0.0f, 0.2f, 1.0f}
                                             << QByteArray("\0\x33\xff\0", 4);
        QTest::newRow("fresh rgb, key colour") << RGB_U8 << RGB_U8 << false << orange << QByteArray("\xff\x7f\0", 3);
        QTest::newRow("used rgb") << RGB_U8 << RGB_U8 << true << black << QByteArray(3, '\0');
        // The source type decides the group size: 3-byte groups across 64 RGBA_U8 bytes give 21
        // groups, 63 bytes, and the last byte keeps its value.
        QTest::newRow("rgb source in rgba storage") << RGBA_U8 << RGB_U8 << true << orange << QByteArray("\xff\x7f\0", 3);
        QTest::newRow("other source type: nothing") << RGBA_U8 << PALETTE_8 << true << orange << QByteArray();
    }
    void clear()
    {
        QFETCH(Tilewright::Type, type);
        QFETCH(Tilewright::Type, sourceType);
        QFETCH(bool, used);
        QFETCH(QVector<float>, key);
        QFETCH(QByteArray, group);
        std::shared_ptr<Image> image;
        // Fresh images keep the constructor's zeros, and used ones hold noise, so a fill of zeros
        // still shows.
        if (!used)
            image = std::make_shared<Image>(4, 4, type);
        else if (type == RGBA_U8)
            image = rgbaFrom(noise(4, 4, 11));
        else
            image = rgbFrom(noise(4, 4, 12, false));
        image->m_sourceType = sourceType;
        image->m_keyColor = {key[0], key[1], key[2]};
        const QByteArray before = bytes(image->m_pixels);
        image->clear();
        QByteArray expected = before;
        if (!group.isEmpty()) {
            // Every whole group of the buffer, its unused tail included.
            const int groups = int(image->m_pixels.m_size) / group.size();
            expected = group.repeated(groups) + before.mid(groups * group.size());
        }
        QCOMPARE(bytes(image->m_pixels), expected);
    }

    void equality_data()
    {
        QTest::addColumn<bool>("sameImage");
        QTest::addColumn<Tilewright::Type>("leftType");
        QTest::addColumn<Tilewright::Type>("rightType");
        QTest::addColumn<QSize>("rightSize");
        QTest::addColumn<int>("changedByte");
        QTest::addColumn<bool>("equal");
        QTest::newRow("itself") << true << RGBA_U8 << RGBA_U8 << QSize(4, 3) << -1 << true;
        QTest::newRow("copy") << false << RGBA_U8 << RGBA_U8 << QSize(4, 3) << -1 << true;
        // Byte 47 is the alpha of the last pixel of a 4 x 3 RGBA_U8 image, and byte 0 is the first
        // pixel's blue.
        QTest::newRow("one alpha byte") << false << RGBA_U8 << RGBA_U8 << QSize(4, 3) << 47 << false;
        QTest::newRow("one blue byte") << false << RGBA_U8 << RGBA_U8 << QSize(4, 3) << 0 << false;
        QTest::newRow("other size") << false << RGBA_U8 << RGBA_U8 << QSize(3, 4) << -1 << false;
        QTest::newRow("rgba vs CH1_F32") << false << RGBA_U8 << CH1_F32 << QSize(4, 3) << -1 << true;
        QTest::newRow("CH1_F32 vs rgba") << false << CH1_F32 << RGBA_U8 << QSize(4, 3) << -1 << false;
        QTest::newRow("rgba vs rgb") << false << RGBA_U8 << RGB_U8 << QSize(4, 3) << -1 << false;
        QTest::newRow("rgb copy") << false << RGB_U8 << RGB_U8 << QSize(4, 3) << -1 << true;
        // The 36 used bytes of a 4 x 3 RGB_U8 image end at byte 35. Byte 36 starts the unused tail
        // of its 48-byte buffer, and a change there does not count.
        QTest::newRow("rgb one byte") << false << RGB_U8 << RGB_U8 << QSize(4, 3) << 35 << false;
        QTest::newRow("rgb unused tail ignored") << false << RGB_U8 << RGB_U8 << QSize(4, 3) << 36 << true;
        QTest::newRow("one side without storage") << false << RGBA_U8 << RGBA_U8 << QSize(4, 3) << -2 << false;
    }
    void equality()
    {
        QFETCH(bool, sameImage);
        QFETCH(Tilewright::Type, leftType);
        QFETCH(Tilewright::Type, rightType);
        QFETCH(QSize, rightSize);
        QFETCH(int, changedByte);
        QFETCH(bool, equal);
        Image left(4, 3, leftType);
        std::mt19937 random(9);
        // Every byte of the buffer is random, the unused tail of an RGB_U8 image included.
        for (long long i = 0; i < left.m_pixels.m_size; ++i)
            left.m_pixels.m_data[i] = static_cast<unsigned char>(random());
        if (sameImage) {
            QCOMPARE(left == left, equal);
            QCOMPARE(left != left, !equal);
            return;
        }
        Image right(rightSize.width(), rightSize.height(), rightType);
        if (right.m_pixels.m_data && rightSize == QSize(4, 3))
            std::memcpy(right.m_pixels.m_data, left.m_pixels.m_data, 48);
        if (changedByte >= 0)
            right.m_pixels.m_data[changedByte] ^= 1;
        if (changedByte == -2)
            right.m_pixels = Buffer();
        QCOMPARE(left == right, equal);
        QCOMPARE(left != right, !equal);
        if (changedByte == -2) {
            QCOMPARE(right == left, false);
            Image a(4, 3, RGBA_U8);
            a.m_pixels = Buffer();
            QVERIFY(a == right); // two images without storage
        }
    }

    void palettesCompareByIndex()
    {
        auto a = paletteImage(3, 3, {qRgb(1, 1, 1), qRgb(2, 2, 2)}, [](int x, int) { return x % 2; });
        auto b = paletteImage(3, 3, {qRgb(9, 9, 9), qRgb(8, 8, 8)}, [](int x, int) { return x % 2; });
        // Palette images compare by their index bytes only: different palette colours still
        // compare equal.
        QVERIFY(*a == *b);
        // Byte 4 is the index of a middle pixel, so a single changed index makes them unequal.
        b->m_pixels.m_data[4] ^= 1;
        QVERIFY(*a != *b);
    }

    void hadAlpha_data()
    {
        QTest::addColumn<Tilewright::Type>("sourceType");
        QTest::addColumn<bool>("expected");
        // The result depends only on m_sourceType; m_type stays RGBA_U8 in every row.
        QTest::newRow("RGB_U8") << RGB_U8 << false;
        QTest::newRow("RGB_U16") << RGB_U16 << false;
        QTest::newRow("RGB_U32") << RGB_U32 << false;
        QTest::newRow("RGB_F32") << RGB_F32 << false;
        QTest::newRow("RGB_16") << RGB_16 << true;
        QTest::newRow("RGB_F64") << RGB_F64 << true;
        QTest::newRow("RGBA_U8") << RGBA_U8 << true;
        QTest::newRow("PALETTE_8") << PALETTE_8 << true;
        QTest::newRow("CH1_U8") << CH1_U8 << true;
    }
    void hadAlpha()
    {
        QFETCH(Tilewright::Type, sourceType);
        QFETCH(bool, expected);
        Image image(1, 1, RGBA_U8);
        image.m_sourceType = sourceType;
        QCOMPARE(image.hadAlpha(), expected);
    }

    void bitsPerPixelTable()
    {
        const unsigned int expected[25] = {256, 128, 64, 128, 64, 32, 8, 192, 96, 48, 96, 48, 24,
                                           128, 64, 32, 64, 32, 16, 64, 32, 16, 32, 16, 8};
        for (int i = 0; i < 25; ++i)
            QCOMPARE(bitsPerPixel(Type(i)), expected[i]);
        // Values past the 25 table entries, and negative ones, give 0.
        QCOMPARE(bitsPerPixel(Type(25)), 0u);
        QCOMPARE(bitsPerPixel(Type(-1)), 0u);
        // RGB_U8 is value 12, whose table entry is 24 bits.
        QCOMPARE(int(Type::RGB_U8), 12);
    }

    void copyConstruction()
    {
        auto image = paletteImage(2, 2, {qRgba(4, 5, 6, 7)}, [](int, int) { return 0; });
        // The source type and key colour are set apart from the palette type and must be copied as
        // they are.
        image->m_sourceType = RGB_U8;
        image->m_keyColor = {0.25f, 0.5f, 1.0f};
        Image copy(*image);
        QCOMPARE(copy.m_type, PALETTE_8);
        QCOMPARE(copy.m_sourceType, RGB_U8);
        QCOMPARE(copy.m_keyColor, image->m_keyColor);
        QCOMPARE(copy.width(), 2);
        QVERIFY(copy.m_pixels.m_data != image->m_pixels.m_data);
        // The copy gets its own backing file and mapping, while its palette bytes and converted
        // picture match.
        QVERIFY(copy.m_pixels.m_file.fileName() != image->m_pixels.m_file.fileName());
        QCOMPARE(bytes(copy.m_palette), bytes(image->m_palette));
        QCOMPARE(QImage(copy), QImage(*image));
    }
};

QTEST_APPLESS_MAIN(TestImage)
#include "tst_image.moc"
