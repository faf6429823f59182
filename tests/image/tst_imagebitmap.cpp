/*
 * Tests Image::setBitmap, which copies a FreeImage bitmap into an Image. Files written by Qt, or
 * by FreeImage for GIF, are loaded the way the still-image reader does and compared with Qt's own
 * decoder. Hand-built bitmaps check palette spreading, 16-bit colour, row order and the change
 * from RGB_U8 to RGBA_U8 storage. Bitmaps that FreeImage cannot convert, or that are too large,
 * must be refused. FreeImage is set up once in initTestCase and released in cleanupTestCase, and
 * every file goes into one temporary directory kept for the whole run. Each test unloads its
 * bitmap right after setBitmap returns, so the image has to keep its own pixels.
 */
#include "image/image.h"

#include "imagefixtures.h"

#include <FreeImage.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace Tilewright;
using namespace ImageFixtures;

// Lets Type serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(Tilewright::Type)

namespace {

// The type the still-image reader gives a bitmap of this colour and image type.
Type typeOf(FIBITMAP *bitmap, bool *known)
{
    // Any image type other than FIT_UINT16, FIT_UINT32 and FIT_FLOAT maps to the 8-bit types, so
    // an ordinary 24-bit FIT_BITMAP gives RGB_U8.
    const FREE_IMAGE_TYPE imageType = FreeImage_GetImageType(bitmap);
    *known = true;
    switch (FreeImage_GetColorType(bitmap)) {
    case FIC_RGB:
        return imageType == FIT_UINT16 ? RGB_U16 : imageType == FIT_UINT32 ? RGB_U32
             : imageType == FIT_FLOAT ? RGB_F32 : RGB_U8;
    case FIC_RGBALPHA:
        return imageType == FIT_UINT16 ? RGBA_U16 : imageType == FIT_UINT32 ? RGBA_U32
             : imageType == FIT_FLOAT ? RGBA_F32 : RGBA_U8;
    // Every palette bitmap becomes PALETTE_8 whatever its bit depth; oneBitPalette shows how 1-bit
    // indices are spread.
    case FIC_PALETTE:
        return PALETTE_8;
    // Greyscale and other colour types are marked unknown, so load() never calls setBitmap for
    // them.
    default:
        *known = false;
        return RGBA_U8;
    }
}

// Loads a file the way the still-image reader does: a fresh RGBA_U8 image of
// the bitmap's size, the source and storage type from the bitmap, setBitmap.
std::shared_ptr<Image> load(const QString &path, bool *result = nullptr)
{
    const QByteArray name = path.toUtf8();
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.constData(), 0);
    FIBITMAP *bitmap = FreeImage_Load(format, name.constData(), 0);
    if (!bitmap)
        return nullptr;
    // The image always starts as RGBA_U8; setFormat then switches it to the bitmap's type before
    // setBitmap copies the pixels.
    auto image = std::make_shared<Image>(FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap), RGBA_U8);
    bool known = false;
    const Type type = typeOf(bitmap, &known);
    bool ok = false;
    // With an unknown type the image keeps its constructor pixels and the reported result stays
    // false.
    if (known) {
        image->m_sourceType = type;
        image->setFormat(type);
        ok = image->setBitmap(bitmap);
    }
    if (result)
        *result = ok;
    // The bitmap is freed before the image is returned, so the image cannot depend on it
    // afterwards.
    FreeImage_Unload(bitmap);
    return image;
}

// An indexed picture with a transparent background entry 0 and a few
// colours, some half transparent.
QImage indexed(int width, int height, int colours, bool withAlpha)
{
    // Two colours or fewer use Qt's 1-bit format, which gives the pal1.png row.
    QImage image(width, height, colours <= 2 ? QImage::Format_Mono : QImage::Format_Indexed8);
    QVector<QRgb> table;
    // Entry 0 is the background: fully transparent with withAlpha, otherwise an opaque (9, 9, 9).
    table << (withAlpha ? qRgba(0, 0, 0, 0) : qRgb(9, 9, 9));
    for (int i = 1; i < colours; ++i)
        table << qRgba(i * 37 % 256, i * 91 % 256, i * 53 % 256, withAlpha && i % 3 == 0 ? 128 : 255);
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x > 1 && y > 1 && x < width - 2) ? uint((x + y) % colours) : 0u);
    return image;
}

// A bitmap without pixels of any size: FreeImage reads only the header of a
// hand-written 32-bit BMP file.
FIBITMAP *headerOnly(const QString &path, int width, int height)
{
    // 54 bytes: a 14-byte file header followed by a 40-byte info header, both little-endian, with
    // no pixel data after them.
    QByteArray header(54, '\0');
    const auto put32 = [&header](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    // File size and pixel-data offset are both 54 and the info header size is 40. Planes (1) and
    // bit count (32) set only their low byte because the rest of the buffer was zeroed.
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    header[26] = 1;
    header[28] = 32;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
        return nullptr;
    file.close();
    // FIF_LOAD_NOPIXELS makes FreeImage read only the header, so sizes like 65536 wide cost no
    // pixel memory.
    return FreeImage_Load(FIF_BMP, path.toUtf8().constData(), FIF_LOAD_NOPIXELS);
}

// The reference picture each loaded file is compared with, always converted to ARGB32.
QImage decoded(const QString &path)
{
    QImageReader reader(path);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestImageBitmap : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Must run before any other FreeImage call in these tests; cleanupTestCase undoes it after
        // the last slot.
        FreeImage_Initialise(FALSE);
        QVERIFY(m_dir.isValid());
    }
    void cleanupTestCase()
    {
        FreeImage_DeInitialise();
    }

    // Files written by Qt (or by FreeImage, for GIF) read back through
    // setBitmap and compared with Qt's own decoder.
    void fromFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<Tilewright::Type>("storageType");
        QTest::addColumn<Tilewright::Type>("sourceType");
        // Each row gives the file name, the picture to write, the type setBitmap should leave in
        // m_type and the source type typeOf reports.
        QTest::newRow("png rgba") << "rgba.png" << noise(17, 11, 1, true) << RGBA_U8 << RGBA_U8;
        // An RGB32 picture has no alpha, so it reads as an RGB bitmap and is stored as RGBA_U8
        // with source RGB_U8.
        QTest::newRow("png rgb") << "rgb.png" << noise(9, 14, 2, false).convertToFormat(QImage::Format_RGB32)
                                 << RGBA_U8 << RGB_U8;
        QTest::newRow("bmp 24-bit") << "rgb.bmp" << noise(7, 5, 3, false).convertToFormat(QImage::Format_RGB888)
                                    << RGBA_U8 << RGB_U8;
        QTest::newRow("png 8-bit palette, transparent") << "pal8.png" << indexed(12, 9, 7, true) << PALETTE_8 << PALETTE_8;
        QTest::newRow("png 8-bit palette, opaque") << "pal8o.png" << indexed(12, 9, 7, false) << PALETTE_8 << PALETTE_8;
        QTest::newRow("png 1-bit palette, transparent") << "pal1.png" << indexed(13, 6, 2, true) << PALETTE_8 << PALETTE_8;
        QTest::newRow("gif still, transparent") << "still.gif" << indexed(10, 8, 5, true) << PALETTE_8 << PALETTE_8;
    }
    void fromFiles()
    {
        QFETCH(QString, name);
        QFETCH(QImage, picture);
        QFETCH(Tilewright::Type, storageType);
        QFETCH(Tilewright::Type, sourceType);
        const QString path = m_dir.filePath(name);
        if (name.endsWith(".gif")) {
            // Qt cannot write GIF: let FreeImage write the indexed picture,
            // with palette entry 0 transparent.
            FIBITMAP *bitmap = FreeImage_Allocate(picture.width(), picture.height(), 8);
            // RGBQUAD lists blue first, so the channels go in reversed. Its reserved byte stays 0,
            // because transparency comes from SetTransparentIndex instead.
            RGBQUAD *palette = FreeImage_GetPalette(bitmap);
            const QVector<QRgb> table = picture.colorTable();
            for (int i = 0; i < table.size(); ++i)
                palette[i] = RGBQUAD{BYTE(qBlue(table[i])), BYTE(qGreen(table[i])), BYTE(qRed(table[i])), 0};
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    FreeImage_GetScanLine(bitmap, picture.height() - 1 - y)[x] = BYTE(picture.pixelIndex(x, y));
            FreeImage_SetTransparentIndex(bitmap, 0);
            QVERIFY(FreeImage_Save(FIF_GIF, bitmap, path.toUtf8().constData(), 0));
            FreeImage_Unload(bitmap);
        } else {
            QVERIFY(picture.save(path));
        }
        bool ok = false;
        // load() returns an image even when setBitmap fails, so ok has to be checked on its own.
        auto image = load(path, &ok);
        QVERIFY(image);
        QVERIFY(ok);
        QCOMPARE(image->m_type, storageType);
        QCOMPARE(image->m_sourceType, sourceType);
        QCOMPARE(image->width(), picture.width());
        QCOMPARE(image->height(), picture.height());
        // A palette image keeps 256 four-byte entries (1024 bytes) and one index byte per pixel.
        // Other storage uses four bytes per pixel, for example 17x11 RGBA gives 748 bytes.
        if (storageType == PALETTE_8) {
            QCOMPARE(image->m_palette.m_size, 1024LL);
            QCOMPARE(image->m_pixels.m_size, (long long)picture.width() * picture.height());
        } else {
            QCOMPARE(image->m_pixels.m_size, (long long)picture.width() * picture.height() * 4);
        }
        const QImage expected = decoded(path);
        QVERIFY(!expected.isNull());
        // The loaded image, turned into a QImage, must match Qt's decode pixel for pixel.
        QCOMPARE(QImage(*image), expected);
        // For the palette files written with a transparent entry 0, the top-left pixel lies in
        // indexed()'s border of index 0 and must read alpha 0.
        if (name.contains("transparent") || name.startsWith("pal8.") || name.startsWith("pal1") || name.endsWith(".gif"))
            QCOMPARE(qAlpha(QImage(*image).pixel(0, 0)), name.startsWith("pal8o") ? 255 : 0);
    }

    // A 1-bit bitmap gets a 1024-byte palette in which only the used entries
    // are set, with its transparency. FreeImage spreads its two indices to 0
    // and 255.
    void oneBitPalette()
    {
        // 8x2 at 1 bit per pixel: each row is one byte, read from the most significant bit first.
        FIBITMAP *bitmap = FreeImage_Allocate(8, 2, 1);
        RGBQUAD *palette = FreeImage_GetPalette(bitmap);
        palette[0] = RGBQUAD{30, 20, 10, 0};
        palette[1] = RGBQUAD{3, 2, 1, 0};
        // Entry 0 is opaque and entry 1 fully transparent.
        BYTE alpha[2] = {255, 0};
        FreeImage_SetTransparencyTable(bitmap, alpha, 2);
        FreeImage_GetScanLine(bitmap, 0)[0] = 0x0F; // bottom row: four of each
        FreeImage_GetScanLine(bitmap, 1)[0] = 0xFF; // top row: entry 1 only
        Image image(8, 2, RGBA_U8);
        image.setFormat(PALETTE_8);
        // Calling setFormat(PALETTE_8) first is what makes setBitmap store indices and a palette.
        QVERIFY(image.setBitmap(bitmap));
        FreeImage_Unload(bitmap);
        QCOMPARE(image.m_type, PALETTE_8);
        QCOMPARE(image.m_palette.m_size, 1024LL);
        const QByteArray entries(reinterpret_cast<const char *>(image.m_palette.m_data), 1024);
        // Index 0 keeps its slot, holding palette[0]'s red, green and blue (10, 20, 30) in that
        // order, then alpha 255 from the transparency table.
        QCOMPARE(entries.left(4), QByteArray("\x0a\x14\x1e\xff", 4));
        // The 254 unused entries are zero.
        QCOMPARE(entries.mid(4, 1016), QByteArray(1016, '\0'));
        // Index 1 is moved to slot 255 and carries alpha 0.
        QCOMPARE(entries.right(4), QByteArray("\x01\x02\x03\x00", 4));
        const QByteArray indices(reinterpret_cast<const char *>(image.m_pixels.m_data), 16);
        // Buffer row 0 is bitmap scanline 0 (0x0F), which gives four 0s and then four 255s; the
        // 0xFF row gives eight 255s.
        QCOMPARE(indices, QByteArray(4, '\0') + QByteArray(12, '\xff'));
        const QImage converted = image;
        // Picture row 1 is the bottom scanline, so its first pixel is index 0; the whole top row
        // uses entry 255.
        QCOMPARE(converted.pixel(0, 1), qRgba(10, 20, 30, 255));
        QCOMPARE(converted.pixel(7, 1), qRgba(1, 2, 3, 0));
        QCOMPARE(converted.pixel(0, 0), qRgba(1, 2, 3, 0));
    }

    // Bitmaps FreeImage cannot turn into 32-bit words, and bitmaps too large
    // to hold, leave the image without new pixels and report false.
    void refusedBitmaps_data()
    {
        QTest::addColumn<int>("imageType");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bpp");
        QTest::addColumn<bool>("headerOnly");
        QTest::addColumn<Tilewright::Type>("storageType");
        QTest::addColumn<bool>("keepsConstructorPixels");
        // Columns: FreeImage image type, the bitmap's width, height and bits per pixel, whether it
        // comes from headerOnly(), the storage type set before setBitmap, and whether the
        // constructor's 48 zero bytes survive the refusal.
        QTest::newRow("float rgb") << int(FIT_RGBF) << 4 << 3 << 96 << false << RGB_U8 << true;
        QTest::newRow("float rgba") << int(FIT_RGBAF) << 4 << 3 << 128 << false << RGBA_U8 << true;
        QTest::newRow("16-bit grey") << int(FIT_UINT16) << 4 << 3 << 16 << false << RGBA_U8 << true;
        // The same float bitmap with PALETTE_8 storage leaves the image empty instead of keeping
        // the constructor's pixels.
        QTest::newRow("float rgb as palette") << int(FIT_RGBF) << 4 << 3 << 96 << false << PALETTE_8 << false;
        // A width of 65536 does not fit in 16 bits; headerOnly keeps a size like this from
        // allocating pixels.
        QTest::newRow("side above 65535") << int(FIT_BITMAP) << 65536 << 1 << 32 << true << RGBA_U8 << false;
        QTest::newRow("palette side above 65535") << int(FIT_BITMAP) << 2 << 70000 << 32 << true << PALETTE_8 << false;
        // 65535 x 16385 x 4 bytes = 4,295,163,900, just above 4294967295, even though each side
        // fits in 16 bits.
        QTest::newRow("more than 4294967295 bytes") << int(FIT_BITMAP) << 65535 << 16385 << 32 << true << RGBA_U8 << false;
        // A 4x3 header without pixels is refused, but the constructor's pixels remain.
        QTest::newRow("no pixels") << int(FIT_BITMAP) << 4 << 3 << 32 << true << RGBA_U8 << true;
    }
    void refusedBitmaps()
    {
        QFETCH(int, imageType);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bpp);
        QFETCH(bool, headerOnly);
        QFETCH(Tilewright::Type, storageType);
        QFETCH(bool, keepsConstructorPixels);
        // ::headerOnly names the helper function, which is hidden by the fetched bool of the same
        // name.
        FIBITMAP *bitmap = headerOnly ? ::headerOnly(m_dir.filePath("header.bmp"), width, height)
                                      : FreeImage_AllocateT(FREE_IMAGE_TYPE(imageType), width, height, bpp);
        QVERIFY(bitmap);
        // Only the header-only bitmaps come without pixels.
        QCOMPARE(FreeImage_HasPixels(bitmap), !headerOnly);
        QCOMPARE(int(FreeImage_GetWidth(bitmap)), width);
        // A 4x3 RGBA_U8 image starts with 48 zero bytes, which the keepsConstructorPixels rows
        // expect to find untouched.
        Image image(4, 3, RGBA_U8);
        image.m_sourceType = storageType;
        image.setFormat(storageType);
        QVERIFY(!image.setBitmap(bitmap));
        FreeImage_Unload(bitmap);
        if (keepsConstructorPixels) {
            QVERIFY(!image.isEmpty());
            QCOMPARE(image.m_pixels.m_size, 48LL);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(image.m_pixels.m_data), 48), QByteArray(48, '\0'));
        } else {
            // Nothing to read: every operation treats it as empty.
            QVERIFY(image.isEmpty());
            QVERIFY(QImage(image).isNull());
            QVERIFY(!image.copyRect(QRect(0, 0, 2, 2)));
            // An empty result is the initial box, whose left (FLT_MAX) is larger than its right
            // (-FLT_MAX).
            const Image::Rect box = image.trim(QRect(0, 0, 4, 3));
            QVERIFY(box.left > box.right);
            Image target(4, 3, RGBA_U8);
            // Blitting the empty image must leave the target's 48 zero bytes as they were.
            target.blitRect(0, 0, image);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(target.m_pixels.m_data), 48), QByteArray(48, '\0'));
        }
    }

    // 16 bits per channel colour converts (high bytes kept).
    void sixteenBitColour()
    {
        FIBITMAP *bitmap = FreeImage_AllocateT(FIT_RGBA16, 2, 1);
        FIRGBA16 *line = reinterpret_cast<FIRGBA16 *>(FreeImage_GetScanLine(bitmap, 0));
        // Each channel keeps its high byte: 0xFF00 becomes 0xFF, 0x8000 becomes 0x80 and 0x1000
        // becomes 0x10, while the low byte of 0xFFFF is dropped.
        line[0] = FIRGBA16{0xFF00, 0x8000, 0x1000, 0xFFFF};
        line[1] = FIRGBA16{0, 0, 0xFFFF, 0x8000};
        // There is no setFormat call: storage stays RGBA_U8, while m_sourceType records the 16-bit
        // origin.
        Image image(2, 1, RGBA_U8);
        image.m_sourceType = RGBA_U16;
        QVERIFY(image.setBitmap(bitmap));
        FreeImage_Unload(bitmap);
        QCOMPARE(image.m_type, RGBA_U8);
        QCOMPARE(image.m_sourceType, RGBA_U16);
        const QImage converted = image;
        QCOMPARE(converted.pixel(0, 0), qRgba(0xFF, 0x80, 0x10, 0xFF));
        QCOMPARE(converted.pixel(1, 0), qRgba(0, 0, 0xFF, 0x80));
    }

    // An RGB_U8 storage type ends as RGBA_U8 and keeps its source type; the
    // bitmap's rows arrive bottom-up.
    void rgbStorageBecomesRgba()
    {
        FIBITMAP *bitmap = FreeImage_Allocate(1, 2, 24);
        BYTE *bottom = FreeImage_GetScanLine(bitmap, 0);
        BYTE *top = FreeImage_GetScanLine(bitmap, 1);
        // FI_RGBA_* give each channel's byte offset inside a 24-bit pixel, so the test does not
        // depend on the platform's byte order.
        bottom[FI_RGBA_RED] = 0; bottom[FI_RGBA_GREEN] = 0; bottom[FI_RGBA_BLUE] = 255;
        top[FI_RGBA_RED] = 255; top[FI_RGBA_GREEN] = 0; top[FI_RGBA_BLUE] = 0;
        // Built directly as RGB_U8, with no setFormat call.
        Image image(1, 2, RGB_U8);
        QVERIFY(image.setBitmap(bitmap));
        FreeImage_Unload(bitmap);
        QCOMPARE(image.m_type, RGBA_U8);
        QCOMPARE(image.m_sourceType, RGB_U8);
        // A source without alpha reports none, even though storage now has four channels.
        QVERIFY(!image.hadAlpha());
        const QByteArray stored(reinterpret_cast<const char *>(image.m_pixels.m_data), 8);
        // Buffer row 0 holds scanline 0, the bottom pixel, and each pixel gains a fourth byte of
        // 255.
        QCOMPARE(stored, QByteArray("\xff\0\0\xff\0\0\xff\xff", 8));
        const QImage converted = image;
        // Picture row 0 is the top scanline, the red one.
        QCOMPARE(converted.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(converted.pixel(0, 1), qRgb(0, 0, 255));
    }

    // A type without pixel operations takes nothing from the bitmap.
    void otherStorageTypeStoresNothing()
    {
        FIBITMAP *bitmap = FreeImage_Allocate(3, 3, 32);
        Image image(2, 2, CH1_F32);
        // setBitmap succeeds for CH1_F32 and takes the bitmap's width, but copies no pixels.
        QVERIFY(image.setBitmap(bitmap));
        FreeImage_Unload(bitmap);
        QCOMPARE(image.m_type, CH1_F32);
        QCOMPARE(image.width(), 3);
        // This is still the constructor's 2x2 buffer of 16 bytes, not one sized for 3x3.
        QCOMPARE(image.m_pixels.m_size, 16LL);
    }
};

// Runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestImageBitmap)
#include "tst_imagebitmap.moc"
