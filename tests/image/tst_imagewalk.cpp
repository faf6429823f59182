/*
 * Tests the pixel walks and the checks built on them. forEach hands each point's four channels as
 * floats and writes changes back as clamped bytes, while forEach32 hands a packed 32-bit word and
 * only reads. fill, isAlpha, getChromaKey, trim, multiTrim and the async walks are checked on
 * small hand-built pictures. Rectangles are clipped to RGBA_U8 and RGB_U8 pictures but not for
 * PALETTE_8, whose whole-image walk visits the 256 palette entries instead of pixels. Buffer rows
 * run bottom-up, so picture row 0 is the last buffer row. trim results are also checked against
 * expectedBox, a slow reference worked out on the QImage.
 */
#include "image/image.h"

#include "imagefixtures.h"

#include <QFile>
#include <QtTest>

#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>

using namespace Tilewright;
using namespace ImageFixtures;

// Both types become QTest data columns.
Q_DECLARE_METATYPE(Tilewright::Type)
Q_DECLARE_METATYPE(Tilewright::Image::Rect)

namespace {

// A PALETTE_8 image whose palette byte i is i*7 mod 256 and whose indices cycle 0-4. Index 3, for
// example, selects bytes 12-15, which hold 84, 91, 98 and 105.
std::shared_ptr<Image> paletteImage(int width, int height)
{
    auto image = std::make_shared<Image>(width, height, PALETTE_8);
    image->m_palette.init(1024);
    image->m_pixels.init(width * height);
    for (int i = 0; i < 1024; ++i)
        image->m_palette.m_data[i] = static_cast<unsigned char>(i * 7);
    for (int i = 0; i < width * height; ++i)
        image->m_pixels.m_data[i] = static_cast<unsigned char>(i % 5);
    return image;
}

// True for the box Image::initialBox() returns, which no pixel has widened yet.
bool isInitial(const Image::Rect &box)
{
    return box.left == FLT_MAX && box.top == FLT_MAX && box.right == -FLT_MAX && box.bottom == -FLT_MAX;
}

// The content box worked out on the picture itself.
Image::Rect expectedBox(const QImage &picture, const QRect &rect)
{
    // Only the part of rect inside the picture counts, as with the RGBA walks.
    const QRect inside = rect & picture.rect();
    bool transparent = false;
    QMap<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // A single pixel below full alpha puts the whole rect in alpha mode, where content is
            // any pixel with alpha above 0.
            transparent = transparent || qAlpha(picture.pixel(x, y)) < 255;
            counts[picture.pixel(x, y)]++;
        }
    QRgb key = 0;
    int best = 0;
    // QMap iterates in ascending key order and only a strictly greater count replaces the best, so
    // a tie goes to the smaller colour value: black 0xFF000000 beats white 0xFFFFFFFF.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > best) {
            best = it.value();
            key = it.key();
        }
    Image::Rect box = Image::initialBox();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            // In an opaque rect, content is every pixel that differs from the most frequent
            // colour.
            if (transparent ? qAlpha(c) > 0 : c != key) {
                box.left = std::min(box.left, float(x));
                box.top = std::min(box.top, float(y));
                box.right = std::max(box.right, float(x));
                box.bottom = std::max(box.bottom, float(y));
            }
        }
    // If nothing is found, the initial box is returned.
    return box;
}

// Dirty kilobytes of the mapping that starts at address, from the process's
// own memory map; -1 when it is not found.
int dirtyKilobytes(const void *address)
{
    // Reads the Linux memory map of this process; if the file cannot be opened the result is -1.
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    // Lowercase hex with no 0x prefix, as smaps prints each range's start. The address must be
    // that start, not a point inside the mapping.
    const QByteArray start = QByteArray::number(quintptr(address), 16);
    bool inside = false;
    int dirty = -1;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping starts with a line "start-end perms offset ...".
        const QByteArray first = line.left(line.indexOf(' '));
        const int dash = first.indexOf('-');
        bool hex = false;
        // Only a first token with a hex number before a dash marks a mapping header. Field lines
        // such as Private_Dirty: have no dash, so toULongLong only sets the flag.
        if (dash > 0)
            first.left(dash).toULongLong(&hex, 16);
        if (hex) {
            // The next header ends the block of the wanted mapping.
            if (inside)
                break;
            inside = first.left(dash) == start;
            continue;
        }
        if (inside && (line.startsWith("Shared_Dirty:") || line.startsWith("Private_Dirty:")))
            dirty = std::max(dirty, 0) + line.simplified().split(' ').value(1).toInt();
    }
    return dirty;
}

// Compares the four fields one by one so a failure names the field. The do-while lets it stand as
// one statement under an unbraced if, as in trim().
#define COMPARE_BOX(actual, expected)                                                    \
    do {                                                                                 \
        const Image::Rect a_ = (actual), e_ = (expected);                                \
        QCOMPARE(a_.left, e_.left);                                                      \
        QCOMPARE(a_.top, e_.top);                                                        \
        QCOMPARE(a_.right, e_.right);                                                    \
        QCOMPARE(a_.bottom, e_.bottom);                                                  \
    } while (false)

} // namespace

class TestImageWalk : public QObject
{
    Q_OBJECT
private slots:
    // Which points a rectangle walk visits, in order.
    void visitedPoints_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QVector<QPoint>>("points");
        // Rects are clipped to the 2x2 picture, and points come row by row from the top left in
        // picture coordinates.
        QTest::newRow("2x2 at (1,1) of 2x2") << QRect(1, 1, 2, 2) << QVector<QPoint>{{1, 1}};
        QTest::newRow("whole 2x2") << QRect(0, 0, 2, 2) << QVector<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        // (-3, -2) with size 4x3 ends at (0, 0), so only that point remains after clipping.
        QTest::newRow("negative corner") << QRect(-3, -2, 4, 3) << QVector<QPoint>{{0, 0}};
        QTest::newRow("outside") << QRect(5, 5, 3, 3) << QVector<QPoint>{};
        // Corners given in reverse make an invalid QRect, which visits nothing.
        QTest::newRow("inverted") << QRect(QPoint(1, 1), QPoint(0, 0)) << QVector<QPoint>{};
    }
    void visitedPoints()
    {
        QFETCH(QRect, rect);
        QFETCH(QVector<QPoint>, points);
        // Both byte layouts must visit the same points in both walks.
        for (const Type type : {RGBA_U8, RGB_U8}) {
            Image image(2, 2, type);
            QVector<QPoint> seen, seen32;
            QVERIFY(image.forEach(rect, [&](const Image::Point &p, float &, float &, float &, float &) {
                seen << QPoint(int(p.x), int(p.y));
                return true;
            }));
            image.forEach32(rect, [&](const Image::Point &p, std::uint32_t) {
                seen32 << QPoint(int(p.x), int(p.y));
                return true;
            });
            QCOMPARE(seen, points);
            QCOMPARE(seen32, points);
        }
    }

    void pointMapsToBufferRow()
    {
        Image image(2, 2, RGBA_U8);
        // Buffer row 0, column 1 is picture point (1, 1).
        const unsigned char pixel[4] = {10, 20, 30, 40};
        // Offset 4 is the second pixel of buffer row 0. Because rows are bottom-up in a 2x2 image,
        // that is picture point (1, 1).
        std::memcpy(image.m_pixels.m_data + 4, pixel, 4);
        float channels[4] = {};
        image.forEach(QRect(1, 1, 2, 2), [&](const Image::Point &, float &a, float &b, float &c, float &d) {
            channels[0] = a, channels[1] = b, channels[2] = c, channels[3] = d;
            return true;
        });
        // forEach turns each byte into byte/255.
        QCOMPARE(channels[0], 10 / 255.0f);
        QCOMPARE(channels[3], 40 / 255.0f);
        std::uint32_t word = 0;
        image.forEach32(QRect(1, 1, 1, 1), [&](const Image::Point &, std::uint32_t v) {
            word = v;
            return true;
        });
        // The word holds the bytes lowest first: 0x0A (10) in the low byte up to 0x28 (40) in the
        // high one.
        QCOMPARE(word, 0x281E140Au);
    }

    void forEach32Values()
    {
        Image rgb(1, 1, RGB_U8);
        const unsigned char three[3] = {1, 2, 3};
        std::memcpy(rgb.m_pixels.m_data, three, 3);
        std::uint32_t value = 0;
        rgb.forEach32(QRect(0, 0, 1, 1), [&](const Image::Point &, std::uint32_t v) { value = v; return true; });
        // An RGB_U8 pixel gets 0xFF in the top byte, and bytes 1, 2, 3 fill the lower three.
        QCOMPARE(value, 0xFF030201u);
        // The whole-image overload gives the same word.
        rgb.forEach32([&](const Image::Point &, std::uint32_t v) { value = v; return true; });
        QCOMPARE(value, 0xFF030201u);

        Image rgba(1, 1, RGBA_U8);
        const unsigned char four[4] = {1, 2, 3, 4};
        std::memcpy(rgba.m_pixels.m_data, four, 4);
        rgba.forEach32(QRect(0, 0, 1, 1), [&](const Image::Point &, std::uint32_t v) { value = v; return true; });
        QCOMPARE(value, 0x04030201u);

        // The rectangle's own coordinates are passed, not offsets into it.
        Image big(30, 30, RGBA_U8);
        QVector<QPoint> points;
        // QRect(QPoint(10, 10), QPoint(19, 19)) is 10x10, so it gives 100 points from (10, 10) to
        // (19, 19).
        big.forEach32(QRect(QPoint(10, 10), QPoint(19, 19)), [&](const Image::Point &p, std::uint32_t) {
            points << QPoint(int(p.x), int(p.y));
            return true;
        });
        QCOMPARE(points.size(), 100);
        QCOMPARE(points.first(), QPoint(10, 10));
        QCOMPARE(points.last(), QPoint(19, 19));

        // The whole-image walk of a palette image reads the entry of each index.
        auto palette = paletteImage(3, 2);
        QVector<std::uint32_t> values;
        palette->forEach32([&](const Image::Point &, std::uint32_t v) { values << v; return true; });
        QCOMPARE(values.size(), 6);
        // Top-left is buffer row 1 of a two-row image. Its index is 3 % 5 = 3, so the word is the
        // entry at bytes 12-15.
        const int index = palette->m_pixels.m_data[1 * 3 + 0]; // top-left: buffer row 1
        std::uint32_t entry;
        std::memcpy(&entry, palette->m_palette.m_data + index * 4, 4);
        QCOMPARE(values.first(), entry);
    }

    void writeBack_data()
    {
        // The float written to channels 0 and 3, and the byte expected back. Values clamp to 0..1
        // and scale by 255 rounded down, so 0.5 gives 127, and NaN ends at 0.
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("byte");
        QTest::newRow("above 1") << 1.5f << 255;
        QTest::newRow("below 0") << -0.2f << 0;
        QTest::newRow("half") << 0.5f << 127;
        QTest::newRow("one") << 1.0f << 255;
        QTest::newRow("NaN") << std::nanf("") << 0;
        QTest::newRow("infinity") << INFINITY << 255;
        QTest::newRow("minus infinity") << -INFINITY << 0;
    }
    void writeBack()
    {
        QFETCH(float, value);
        QFETCH(int, byte);
        for (const Type type : {RGBA_U8, RGB_U8}) {
            // A 2x1 picture of 9s, of which only pixel 1 lies inside the rect.
            auto image = type == RGBA_U8 ? rgbaFrom(filled(2, 1, qRgba(9, 9, 9, 9))) : rgbFrom(filled(2, 1, qRgb(9, 9, 9)));
            image->forEach(QRect(1, 0, 1, 1), [value](const Image::Point &, float &c0, float &, float &, float &c3) {
                c0 = value;
                c3 = value;
                return true;
            });
            const int bpp = type == RGBA_U8 ? 4 : 3;
            // Pixel 0 and the untouched channel 1 keep 9. The RGB layout has three bytes per pixel
            // and no alpha byte to check.
            QCOMPARE(int(image->m_pixels.m_data[0]), 9);
            QCOMPARE(int(image->m_pixels.m_data[bpp]), byte);
            QCOMPARE(int(image->m_pixels.m_data[bpp + 1]), 9);
            if (type == RGBA_U8)
                QCOMPARE(int(image->m_pixels.m_data[7]), byte);
        }
    }

    // Every byte value survives a walk that changes nothing.
    void readOnlyWalkKeepsBytes()
    {
        QImage picture(256, 4, QImage::Format_ARGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 256; ++x)
                picture.setPixel(x, y, qRgba(x, 255 - x, (x * 7) & 255, (x + y * 64) & 255));
        auto image = rgbaFrom(picture);
        const QByteArray before = bytes(image->m_pixels);
        QVERIFY(image->forEach([](const Image::Point &, float &, float &, float &, float &) { return true; }));
        QCOMPARE(bytes(image->m_pixels), before);
        auto rgb = rgbFrom(picture);
        const QByteArray rgbBefore = bytes(rgb->m_pixels);
        // The rect overhangs on every side, and setting c3 changes nothing because RGB_U8 stores
        // no alpha.
        rgb->forEach(QRect(-5, -5, 300, 10), [](const Image::Point &, float &, float &, float &, float &c3) {
            c3 = 0.0f; // dropped for RGB_U8
            return true;
        });
        QCOMPARE(bytes(rgb->m_pixels), rgbBefore);
    }

    void paletteWalks()
    {
        auto image = paletteImage(2, 2);
        const QByteArray palette = bytes(image->m_palette);
        int calls = 0;
        bool allBlack = true;
        // A palette rect walk is not clipped: all 4x3 = 12 points are visited, each reads opaque
        // black, and writes are dropped.
        image->forEach(QRect(-1, -1, 4, 3), [&](const Image::Point &, float &a, float &b, float &c, float &d) {
            ++calls;
            allBlack = allBlack && a == 0 && b == 0 && c == 0 && d == 1;
            a = 1; // not written back
            return true;
        });
        QCOMPARE(calls, 12);
        QVERIFY(allBlack);
        QCOMPARE(bytes(image->m_palette), palette);
        QVector<std::uint32_t> values;
        image->forEach32(QRect(1, 1, 3, 1), [&](const Image::Point &, std::uint32_t v) { values << v; return true; });
        // forEach32 over a palette rect also gives opaque black for each of its 3 points, even
        // those outside the 2x2 picture.
        QCOMPARE(values, (QVector<std::uint32_t>{0xFF000000u, 0xFF000000u, 0xFF000000u}));

        // The whole-image walk visits the 256 palette entries at (0, 0).
        calls = 0;
        bool atOrigin = true;
        // Unlike the rect walk, the whole-image walk hands over each of the 256 entries as
        // channels and writes the changes back into the palette.
        image->forEach([&](const Image::Point &p, float &a, float &, float &c, float &) {
            ++calls;
            atOrigin = atOrigin && p.x == 0 && p.y == 0;
            std::swap(a, c);
            return true;
        });
        QCOMPARE(calls, 256);
        QVERIFY(atOrigin);
        // Swapping a and c has swapped bytes 0 and 2 of every entry.
        for (int i = 0; i < 1024; i += 4) {
            QCOMPARE(image->m_palette.m_data[i], (unsigned char)palette[i + 2]);
            QCOMPARE(image->m_palette.m_data[i + 2], (unsigned char)palette[i]);
        }
        // fill writes every entry: 0.1, 0.2, 0.3 and 0.4 times 255, rounded down, give 25 (0x19),
        // 51 (0x33), 76 (0x4c) and 102 (0x66).
        image->fill(0.1f, 0.2f, 0.3f, 0.4f);
        for (int i = 0; i < 1024; i += 4)
            QCOMPARE(QByteArray(reinterpret_cast<char *>(image->m_palette.m_data + i), 4), QByteArray("\x19\x33\x4c\x66", 4));
    }

    void stopsAndRefuses()
    {
        Image image(4, 4, RGBA_U8);
        int calls = 0;
        // A callback that returns false stops the walk after one call, yet the walk still reports
        // true.
        QVERIFY(image.forEach(QRect(0, 0, 4, 4), [&](const Image::Point &, float &, float &, float &, float &) { ++calls; return false; }));
        QCOMPARE(calls, 1);
        calls = 0;
        QVERIFY(image.forEach32([&](const Image::Point &, std::uint32_t) { ++calls; return false; }));
        QCOMPARE(calls, 1);
        // An empty std::function is refused.
        QVERIFY(!image.forEach(QRect(0, 0, 4, 4), Image::ForEachFunction()));
        QVERIFY(!image.forEach32(Image::ForEach32Function()));
        // CH1_F32 has no pixel walks: both walks refuse, and trim returns the initial box.
        Image other(4, 4, CH1_F32);
        QVERIFY(!other.forEach([](const Image::Point &, float &, float &, float &, float &) { return true; }));
        QVERIFY(!other.forEach32(QRect(0, 0, 4, 4), [](const Image::Point &, std::uint32_t) { return true; }));
        COMPARE_BOX(other.trim(QRect(0, 0, 4, 4)), Image::initialBox());
    }

    void fillSetsChannels()
    {
        Image rgba(2, 2, RGBA_U8);
        // 2.0 clamps to 255 and 0.5 rounds down to 127 (0x7f), the same for all four pixels.
        rgba.fill(1.0f, 0.5f, 0.0f, 2.0f);
        QCOMPARE(bytes(rgba.m_pixels), QByteArray("\xff\x7f\0\xff\xff\x7f\0\xff\xff\x7f\0\xff\xff\x7f\0\xff", 16));
        Image rgb(1, 2, RGB_U8);
        rgb.fill(0.0f, 1.0f, 0.5f, 0.0f);
        // RGB_U8 keeps three bytes per pixel and ignores the alpha argument.
        QCOMPARE(bytes(rgb.m_pixels).left(6), QByteArray("\0\xff\x7f\0\xff\x7f", 6));
    }

    void isAlpha_data()
    {
        QTest::addColumn<Tilewright::Type>("type");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("expected");
        // The pixel with alpha 254 sits at (3, 2). A 3-wide rect covers only x 0..2, and a rect
        // outside the picture sees nothing.
        QTest::newRow("rgba with 254 inside") << RGBA_U8 << QRect(0, 0, 5, 5) << true;
        QTest::newRow("rgba, 254 outside the rect") << RGBA_U8 << QRect(0, 0, 3, 5) << false;
        QTest::newRow("rgba, rect outside") << RGBA_U8 << QRect(10, 10, 3, 3) << false;
        QTest::newRow("rgb") << RGB_U8 << QRect(0, 0, 5, 5) << false;
    }
    void isAlpha()
    {
        QFETCH(Tilewright::Type, type);
        QFETCH(QRect, rect);
        QFETCH(bool, expected);
        QImage picture = filled(5, 5, qRgba(1, 2, 3, 255));
        picture.setPixel(3, 2, qRgba(1, 2, 3, 254));
        auto image = type == RGBA_U8 ? rgbaFrom(picture) : rgbFrom(picture);
        QCOMPARE(image->isAlpha(rect), expected);
        // A palette image reports no alpha for this rect.
        QVERIFY(!paletteImage(3, 3)->isAlpha(QRect(0, 0, 3, 3)));
    }

    void chromaKey_data()
    {
        QTest::addColumn<int>("whites");
        QTest::addColumn<int>("blacks");
        QTest::addColumn<bool>("blackFirst");
        QTest::addColumn<std::uint32_t>("expected");
        // A tie goes to the smaller value whichever of the two is met first.
        QTest::newRow("tie: the smaller") << 3 << 3 << false << 0xFF000000u;
        QTest::newRow("tie: the smaller, met first") << 3 << 3 << true << 0xFF000000u;
        QTest::newRow("more whites") << 4 << 3 << false << 0xFFFFFFFFu;
        QTest::newRow("more whites, black first") << 4 << 3 << true << 0xFFFFFFFFu;
        QTest::newRow("more blacks") << 1 << 5 << false << 0xFF000000u;
        // With no point visited, the key is 0.
        QTest::newRow("nothing visited") << 0 << 0 << false << 0u;
    }
    void chromaKey()
    {
        QFETCH(int, whites);
        QFETCH(int, blacks);
        QFETCH(bool, blackFirst);
        QFETCH(std::uint32_t, expected);
        const int count = whites + blacks;
        // The picture is at least one pixel wide, so an empty count still builds a valid picture.
        QImage picture(std::max(count, 1), 1, QImage::Format_ARGB32);
        // Interleaved, so that runs do not line up with counts.
        for (int i = 0, w = 0, b = 0; i < count; ++i) {
            // Turns alternate, starting with black when blackFirst is set, and once one colour
            // runs out the other fills the rest. For example, 4 whites and 3 blacks with black
            // first give B W B W B W W.
            const bool whiteTurn = i % 2 == (blackFirst ? 1 : 0);
            const bool white = (whiteTurn && w < whites) || b >= blacks;
            picture.setPixel(i, 0, white ? 0xFFFFFFFFu : 0xFF000000u);
            (white ? w : b)++;
        }
        // With nothing to count, the rect is moved outside the 1x1 picture.
        const QRect rect = count ? QRect(0, 0, count, 1) : QRect(5, 5, 1, 1);
        QCOMPARE(rgbaFrom(picture)->getChromaKey(rect), expected);
        // These opaque pictures give the same key in RGB_U8, whose words carry 0xFF in the alpha
        // byte.
        QCOMPARE(rgbFrom(picture)->getChromaKey(rect), expected);
    }

    void trim_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<Image::Rect>("expected");
        QImage single = filled(8, 8, qRgba(0, 0, 0, 0));
        single.setPixel(3, 4, qRgba(0, 0, 0, 1));
        // In a transparent picture, alpha 1 is enough to count as content.
        QTest::newRow("one faint pixel") << single << QRect(0, 0, 8, 8) << Image::Rect{3, 4, 3, 4};
        QImage square = filled(10, 10, qRgb(255, 255, 255));
        for (int y = 1; y <= 3; ++y)
            for (int x = 2; x <= 4; ++x)
                square.setPixel(x, y, qRgb(255, 0, 0));
        // Opaque pictures are trimmed against their most frequent colour, white here.
        QTest::newRow("red square on white") << square << QRect(0, 0, 10, 10) << Image::Rect{2, 1, 4, 3};
        QTest::newRow("red square, inner rect") << square << QRect(QPoint(1, 1), QPoint(9, 9)) << Image::Rect{2, 1, 4, 3};
        // In a picture that is all transparent or all one colour nothing counts as content, so the
        // result is the initial box.
        QTest::newRow("transparent") << filled(6, 6, 0) << QRect(0, 0, 6, 6) << Image::initialBox();
        QTest::newRow("one colour") << filled(6, 6, qRgb(3, 4, 5)) << QRect(0, 0, 6, 6) << Image::initialBox();
        QTest::newRow("outside") << single << QRect(20, 20, 4, 4) << Image::initialBox();
        // An overhanging rect is clipped before the search.
        QTest::newRow("overhanging rect") << single << QRect(-4, -4, 30, 30) << Image::Rect{3, 4, 3, 4};
        QImage border = filled(12, 9, 0);
        border.setPixel(0, 8, qRgba(1, 1, 1, 255));
        border.setPixel(11, 0, qRgba(1, 1, 1, 20));
        // The pixel at (11, 0) with alpha 20 counts, so the box reaches two opposite corners.
        QTest::newRow("corners") << border << QRect(0, 0, 12, 9) << Image::Rect{0, 0, 11, 8};
        // Rows 1-8 leave out (11, 0), so only (0, 8) remains.
        QTest::newRow("corners, rect excludes one") << border << QRect(0, 1, 12, 8) << Image::Rect{0, 8, 0, 8};
    }
    void trim()
    {
        QFETCH(QImage, picture);
        QFETCH(QRect, rect);
        QFETCH(Image::Rect, expected);
        COMPARE_BOX(rgbaFrom(picture)->trim(rect), expected);
        // The reference must match the expected box as well, so the reference itself gets checked.
        COMPARE_BOX(expectedBox(picture, rect), expected);
        bool opaque = true;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque = opaque && qAlpha(picture.pixel(x, y)) == 255;
        // RGB_U8 drops alpha, so only fully opaque pictures are expected to trim the same there.
        if (opaque)
            COMPARE_BOX(rgbFrom(picture)->trim(rect), expected);
        // Palette images give the initial box from trim for every one of these rects.
        COMPARE_BOX(paletteImage(picture.width(), picture.height())->trim(rect), Image::initialBox());
    }

    // Random frames with transparent or uniform borders against the box
    // worked out on the picture.
    void trimRandomFrames()
    {
        // The fixed seed makes the 40 rounds the same on every run.
        std::mt19937 random(2024);
        for (int round = 0; round < 40; ++round) {
            const int w = 1 + int(random() % 40), h = 1 + int(random() % 40);
            // Even rounds use a transparent background with blobs of alpha at least 1, and odd
            // rounds an opaque background with opaque blobs.
            const bool alpha = round % 2 == 0;
            QImage picture = filled(w, h, alpha ? 0u : 0xFF336699u);
            const int blobs = int(random() % 4);
            for (int b = 0; b < blobs; ++b) {
                const int x = int(random() % w), y = int(random() % h);
                picture.setPixel(x, y, alpha ? (random() | 0x01000000u) : (random() | 0xFF000000u));
            }
            // The rect may start up to 5 before the picture and reach up to 5 past its far edge.
            const QRect rect(int(random() % 10) - 5, int(random() % 10) - 5, w + int(random() % 6), h + int(random() % 6));
            COMPARE_BOX(rgbaFrom(picture)->trim(rect), expectedBox(picture, rect));
        }
    }

    void multiTrim()
    {
        QImage first = filled(8, 8, 0), second = filled(8, 8, 0);
        first.setPixel(1, 1, qRgba(1, 1, 1, 255));
        second.setPixel(6, 2, qRgba(1, 1, 1, 255));
        const std::vector<std::shared_ptr<Image>> images = {rgbaFrom(first), nullptr, rgbaFrom(second)};
        // The boxes are united and null entries skipped, so (1, 1) and (6, 2) give {1, 1, 6, 2}.
        COMPARE_BOX(Image::multiTrim(QRect(0, 0, 8, 8), images), (Image::Rect{1, 1, 6, 2}));
        // An empty list gives the initial box.
        COMPARE_BOX(Image::multiTrim(QRect(0, 0, 8, 8), {}), Image::initialBox());

        // Each image decides by itself: an opaque one trims by its own key.
        QImage opaque = filled(8, 8, qRgb(9, 9, 9));
        opaque.setPixel(4, 6, qRgb(0, 0, 0));
        const std::vector<std::shared_ptr<Image>> mixed = {rgbaFrom(first), rgbaFrom(opaque), paletteImage(8, 8)};
        // The union of (1, 1) from the transparent picture and (4, 6) from the opaque one; the
        // palette image adds nothing.
        COMPARE_BOX(Image::multiTrim(QRect(0, 0, 8, 8), mixed), (Image::Rect{1, 1, 4, 6}));

        // One box per input, in input order; the palette image's box stays the initial one.
        const auto boxes = Image::multiTrimVector(QRect(0, 0, 8, 8), mixed);
        QCOMPARE(boxes.size(), size_t(3));
        COMPARE_BOX(boxes[0], (Image::Rect{1, 1, 1, 1}));
        COMPARE_BOX(boxes[1], (Image::Rect{4, 6, 4, 6}));
        QVERIFY(isInitial(boxes[2]));
    }

    // A walk that only reads leaves the mapped pages clean; a change dirties
    // them.
    void readOnlyWalkLeavesPagesClean()
    {
        Image image(64, 64, RGBA_U8);
        image.fill(0.2f, 0.4f, 0.6f, 1.0f);
        // fdatasync writes the fill out to the file behind m_pixels, so the mapping starts with no
        // dirty pages.
        QVERIFY(::fdatasync(image.m_pixels.m_file.handle()) == 0);
        QCOMPARE(dirtyKilobytes(image.m_pixels.m_data), 0);
        const auto reader = [](const Image::Point &, float &, float &, float &, float &) { return true; };
        QVERIFY(image.forEach(reader));
        QVERIFY(image.forEach(QRect(-3, -3, 100, 100), reader));
        image.forEach32([](const Image::Point &, std::uint32_t) { return true; });
        // Read-only walks and trim over the whole image must not dirty a page.
        image.trim(QRect(0, 0, 64, 64));
        QCOMPARE(dirtyKilobytes(image.m_pixels.m_data), 0);
        image.forEach(QRect(10, 10, 1, 1), [](const Image::Point &, float &a, float &, float &, float &) {
            a = 1.0f;
            return true;
        });
        // Changing one channel must dirty at least one page.
        QVERIFY(dirtyKilobytes(image.m_pixels.m_data) > 0);
    }

    // Rectangles whose edges lie past what 16-bit counters hold: the walks
    // end, and pixels beyond column 32767 are found.
    void edgesBeyondSixteenBits_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("points");
        // Each rect and its number of points: 65533..65535 is 3 points, and the INT_MAX and
        // INT_MIN rows have 2 each.
        QTest::newRow("up to 65535") << QRect(QPoint(65533, 0), QPoint(65535, 0)) << 3;
        QTest::newRow("up to INT_MAX") << QRect(QPoint(INT_MAX - 1, 1), QPoint(INT_MAX, 1)) << 2;
        QTest::newRow("from INT_MIN") << QRect(QPoint(INT_MIN, -1), QPoint(INT_MIN + 1, -1)) << 2;
    }
    void edgesBeyondSixteenBits()
    {
        QFETCH(QRect, rect);
        QFETCH(int, points);
        // A palette rectangle visits every point, inside the picture or not.
        auto palette = paletteImage(2, 2);
        int calls = 0;
        float lastX = 0;
        QVERIFY(palette->forEach(rect, [&](const Image::Point &p, float &, float &, float &, float &) {
            ++calls;
            lastX = p.x;
            // Capping the callback at 10 calls means a walk that never ended would show up as 10
            // calls instead of hanging.
            return calls < 10;
        }));
        QCOMPARE(calls, points);
        // The last point visited is the rect's right edge, even when that is INT_MAX.
        QCOMPARE(lastX, float(rect.right()));
        calls = 0;
        QVERIFY(palette->forEach32(rect, [&](const Image::Point &, std::uint32_t) { return ++calls < 10; }));
        QCOMPARE(calls, points);

        // An RGBA_U8 picture wider than 32767 pixels.
        QImage wide = filled(40000, 2, 0);
        wide.setPixel(39999, 1, qRgba(1, 2, 3, 4));
        wide.setPixel(32768, 0, qRgba(1, 2, 3, 255));
        auto image = rgbaFrom(wide);
        COMPARE_BOX(image->trim(QRect(0, 0, 40000, 2)), (Image::Rect{32768, 0, 39999, 1}));
        // Uniting with the huge rect must still clip to the picture and find the same box.
        COMPARE_BOX(image->trim(rect.united(QRect(0, 0, 40000, 2))), (Image::Rect{32768, 0, 39999, 1}));
        calls = 0;
        image->forEach32(rect, [&](const Image::Point &, std::uint32_t) { return ++calls < 10; });
        QCOMPARE(calls, 0); // wholly outside the picture
    }

    void asyncWalks()
    {
        auto image = rgbaFrom(filled(16, 16, qRgba(1, 2, 3, 4)));
        int calls = 0;
        // The walk runs on the returned thread, so it is joined before calls, which the callback
        // increments, is read.
        std::thread walk = image->forEach32Async([&](const Image::Point &, std::uint32_t) { ++calls; return true; });
        walk.join();
        QCOMPARE(calls, 256);
        // Points (0, 0) and (1, 0) of picture row 0, which is stored in buffer row 15 of 16.
        std::thread change = image->forEachAsync(QRect(0, 0, 2, 1), [](const Image::Point &, float &a, float &, float &, float &) {
            a = 1.0f;
            return true;
        });
        change.join();
        // Byte offset 15*16*4 starts buffer row 15: channel 0 of its first two pixels is now 255,
        // while the third pixel, outside the rect, keeps its original byte.
        QCOMPARE(int(image->m_pixels.m_data[15 * 16 * 4]), 255);
        QCOMPARE(int(image->m_pixels.m_data[15 * 16 * 4 + 4]), 255);
        QCOMPARE(int(image->m_pixels.m_data[15 * 16 * 4 + 8]), 3);
    }
};

// Runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestImageWalk)
#include "tst_imagewalk.moc"
