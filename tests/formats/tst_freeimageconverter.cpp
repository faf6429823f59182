/*
 * Exercises FreeImageConverter against real files in a temporary folder. Fixtures are written by
 * Qt's image writers or directly through FreeImage, then opened and compared pixel by pixel with
 * what Qt decodes. Lossy and 16-bit sources get a tolerance, and float formats get a size and
 * rising-brightness check. Other slots cover caching of the last URL, reuse of pixel storage, key
 * colours, saving at each bit depth, and the exact error records posted through TW::postError. The
 * disk-full and failed-rename cases run as child rows inside a small tmpfs.
 */
#include "controller/tw.h"
#include "formats/freeimageconverter.h"
#include "image/image.h"
#include "../common/bitfieldsbmp.h"
#include "../common/imagepixels.h"
#include "../common/smalldisk.h"

#include <FreeImage.h>
#include <QBuffer>
#include <QImageReader>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tilewright;

namespace {

// Returns the largest single-channel difference, alpha included, so one tolerance bounds all
// channels at once. For example, (10, 20, 30, 255) against (12, 20, 27, 255) gives 3.
int channelDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
}

// Formats all four channels for failure messages, because QColor::name() leaves out alpha.
QString colourText(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// A float picture whose brightness grows from left to right, written by
// FreeImage in one of its float formats.
// FIT_FLOAT makes a grey picture, FIT_RGBF a colour one.
bool writeFloatGradient(const QString &path, FREE_IMAGE_FORMAT format,
                        FREE_IMAGE_TYPE type = FIT_RGBF)
{
    // Both rows get identical values. The 8 x 2 size is the one the tone-mapped check in open()
    // expects.
    FIBITMAP *bitmap = FreeImage_AllocateT(type, 8, 2);
    if (!bitmap)
        return false;
    for (unsigned y = 0; y < 2; ++y) {
        BYTE *line = FreeImage_GetScanLine(bitmap, y);
        for (unsigned x = 0; x < 8; ++x) {
            // Each column doubles the previous one, from 0.02 at x = 0 to 0.02 * 128 = 2.56 at x =
            // 7. The values therefore run well past 1.0, beyond what 8-bit storage holds directly.
            const float v = 0.02f * float(1u << x);
            // A FIT_FLOAT scanline holds one float per pixel, and a FIT_RGBF scanline holds three.
            // Green and blue are scaled down so that the colour version is not grey.
            if (type == FIT_FLOAT)
                reinterpret_cast<float *>(line)[x] = v;
            else
                reinterpret_cast<FIRGBF *>(line)[x] = FIRGBF{v, v * 0.8f, v * 0.5f};
        }
    }
    // The path goes to FreeImage as UTF-8. The bitmap is unloaded whether or not the save
    // succeeded.
    const bool saved = FreeImage_Save(format, bitmap, path.toUtf8().constData(), 0);
    FreeImage_Unload(bitmap);
    return saved;
}

// Takes ownership of the bitmap and unloads it after the save attempt. A null bitmap, from a
// failed allocation, counts as a failed write.
bool writeBitmap(FIBITMAP *bitmap, FREE_IMAGE_FORMAT format, const QString &path, int flags = 0)
{
    if (!bitmap)
        return false;
    const bool saved = FreeImage_Save(format, bitmap, path.toUtf8().constData(), flags);
    FreeImage_Unload(bitmap);
    return saved;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, which then fails any comparison with the original
    // bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure, as does a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs f with the process's standard output sent to a file; returns what was
// written.
QByteArray captureStdout(const std::function<void()> &f)
{
    // Flushes C stdio first, so that text already buffered goes to the real output and not into
    // the capture file.
    std::fflush(stdout);
    QTemporaryFile capture;
    if (!capture.open())
        return QByteArray();
    // Qt's log (QtTest prints it on standard output) is kept out meanwhile.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &) {});
    // A duplicate of the real descriptor is kept for restoring. dup2 then points descriptor 1 at
    // the capture file, so both stdio and raw writes go there.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(capture.handle(), STDOUT_FILENO);
    f();
    // Flushes again before restoring; otherwise text that f left in stdio's buffer would reach the
    // real stdout later and be missing from the capture.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    // The message handler and stdout are both restored before the captured bytes are read back.
    qInstallMessageHandler(previous);
    ::close(saved);
    // Seeks to the start because writes through descriptor 1 move the file offset it shares with
    // the capture file.
    capture.seek(0);
    return capture.readAll();
}

// The kinds of file make() can write. Each open_data row pairs one with the name it is saved
// under, and that name need not match the content.
enum Fixture {
    RgbaPng,
    Jpeg,
    IndexedPng,
    GreyPng,
    GreyJpeg,
    Grey16Png,
    MonoPng,
    Rgba16Png,
    Pfm,
    GreyPfm,
    Exr,
    HdrNamedPng,
    JpegNamedPng,
    BackgroundPng,
    DoubleTiff,
    WidePng,
    Garbage,
};

// Sets how open() judges a fixture. Exact needs identical pixels, and Close allows a small
// per-channel tolerance. ToneMapped checks only the size and the rising brightness. Fails expects
// no format, with the previous image kept.
enum Check { Exact, Close, ToneMapped, Fails };

// A picture whose every pixel tells where it is.
QImage codedPicture(int width, int height)
{
    // Red is x and green is y, blue is their sum, and each wraps to 8 bits, so a misplaced pixel
    // changes value. For example, (299, 199) is (43, 199, 242, 255).
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgba(x & 0xff, y & 0xff, (x + y) & 0xff, 255));
    return picture;
}

// The picture the Qt-written fixtures start from: distinct colours in every
// corner and a half-transparent pixel, 16 x 16 blocks so JPEG keeps them.
QImage referencePicture()
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    // Alpha 128 in the third colour gives the half-transparent pixels that RGBA outputs must keep.
    const QColor colours[4] = {QColor(10, 20, 30, 255), QColor(250, 40, 20, 255),
                               QColor(30, 60, 240, 128), QColor(90, 200, 60, 255)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixelColor(x, y, colours[(y / 16) * 2 + x / 16]);
    return picture;
}

} // namespace

// Registers the enums and Type as metatypes so that QTest::addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(Tilewright::Type)

class TestFreeImageConverter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every fixture and output file lives in m_dir, which is removed with the test object.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static QUrl url(const QString &file) { return QUrl::fromLocalFile(file); }

    // Writes the fixture; returns false when it could not be made.
    bool make(Fixture fixture, const QString &file)
    {
        // Only the Qt-written cases use this 32 x 32 picture; the FreeImage-written cases build
        // their own bitmaps.
        const QImage picture = referencePicture();
        switch (fixture) {
        case RgbaPng:
            return picture.save(file, "png");
        case Jpeg:
        case JpegNamedPng:
            // JPEG has no alpha, so the picture is flattened to RGB32 first. Quality 95 keeps the
            // block colours within the Close tolerance.
            return picture.convertToFormat(QImage::Format_RGB32).save(file, "jpg", 95);
        case IndexedPng: {
            QImage indexed(8, 4, QImage::Format_Indexed8);
            // Entry 0 is fully transparent. It gives the PALETTE_8 row its transparent pixels and
            // is what the alpha check at (0, 0) relies on.
            indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(200, 30, 40), qRgb(20, 180, 90)});
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    indexed.setPixel(x, y, uint((x + y) % 3));
            return indexed.save(file, "png");
        }
        case GreyPng:
            return picture.convertToFormat(QImage::Format_Grayscale8).save(file, "png");
        case GreyJpeg:
            return picture.convertToFormat(QImage::Format_Grayscale8).save(file, "jpg", 95);
        case Grey16Png: {
            QImage grey(8, 2, QImage::Format_Grayscale16);
            for (int y = 0; y < 2; ++y) {
                auto *line = reinterpret_cast<quint16 *>(grey.scanLine(y));
                for (int x = 0; x < 8; ++x)
                    line[x] = quint16(x * 0x2000 + y * 0x1000 + 0x80);
            }
            return grey.save(file, "png");
        }
        case MonoPng: {
            QImage mono(8, 2, QImage::Format_Mono);
            mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 8; ++x)
                    mono.setPixel(x, y, uint((x + y) % 2));
            return mono.save(file, "png");
        }
        case Rgba16Png:
            return picture.convertToFormat(QImage::Format_RGBA64).save(file, "png");
        case Pfm:
            return writeFloatGradient(file, FIF_PFM);
        case GreyPfm:
            return writeFloatGradient(file, FIF_PFM, FIT_FLOAT);
        case Exr:
            return writeFloatGradient(file, FIF_EXR);
        case HdrNamedPng:
            // A Radiance HDR file saved under a .png name, so the converter must go by content and
            // not by suffix.
            return writeFloatGradient(file, FIF_HDR);
        case BackgroundPng: {
            FIBITMAP *bitmap = FreeImage_Allocate(4, 4, 24);
            if (!bitmap)
                return false;
            RGBQUAD red{0, 0, 255, 0}; // blue, green, red, reserved
            RGBQUAD fill{40, 80, 120, 0};
            // The fill sets the pixels. The background colour is only metadata stored in the PNG,
            // which keyColour expects to come back as the key colour (1, 0, 0).
            FreeImage_FillBackground(bitmap, &fill);
            FreeImage_SetBackgroundColor(bitmap, &red);
            return writeBitmap(bitmap, FIF_PNG, file);
        }
        case DoubleTiff:
            // A bitmap of doubles, which the open_data row for this fixture expects open() to
            // reject.
            return writeBitmap(FreeImage_AllocateT(FIT_DOUBLE, 4, 4), FIF_TIFF, file);
        case WidePng: {
            // Wider than any image side we keep.
            QImage wide(70000, 1, QImage::Format_Mono);
            wide.fill(1);
            return wide.save(file, "png");
        }
        case Garbage:
            // Plain text under a .png name, so detection by content finds no format.
            return writeAll(file, QByteArray("this is not a picture at all, just some text\n"));
        }
        // Reached only for a value outside the enum.
        return false;
    }

    // Each postError emission carries one argument, a map. This collects that map from every
    // signal caught.
    QList<QVariantMap> records(const QSignalSpy &spy) const
    {
        QList<QVariantMap> result;
        for (const auto &arguments : spy)
            result << arguments.at(0).toMap();
        return result;
    }

    // An RGBA_U8 image whose bytes are red, green, blue, alpha, as the
    // exporter hands images to save: four 16 x 16 blocks across the top half,
    // green below.
    static std::shared_ptr<Image> swappedImage()
    {
        // Picture row y is written to storage row 31 - y, so the rows are stored bottom-up. The
        // blocks therefore appear in the top half of the saved files and to pixelOf, as save() and
        // roundTrip check.
        auto image = std::make_shared<Image>(64, 32, RGBA_U8);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const QColor c = y < 16 ? blockColour(x / 16) : QColor(0, 255, 0, 255);
                unsigned char *p = image->m_pixels.m_data + (size_t(31 - y) * 64 + x) * 4;
                p[0] = uchar(c.red());
                p[1] = uchar(c.green());
                p[2] = uchar(c.blue());
                p[3] = uchar(c.alpha());
            }
        }
        return image;
    }
    // The same picture as an RGB_U8 image, bytes red, green, blue (block 3
    // is opaque).
    static std::shared_ptr<Image> rgbImage()
    {
        auto image = std::make_shared<Image>(64, 32, RGB_U8);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const QColor c = y < 16 ? blockColour(x / 16) : QColor(0, 255, 0, 255);
                // Three bytes per pixel here, against four in swappedImage; the row flip is the
                // same.
                unsigned char *p = image->m_pixels.m_data + (size_t(31 - y) * 64 + x) * 3;
                p[0] = uchar(c.red());
                p[1] = uchar(c.green());
                p[2] = uchar(c.blue());
            }
        }
        return image;
    }
    static QColor blockColour(int block)
    {
        // Block 3 is the only translucent colour, alpha 128, and so shows whether a saved format
        // kept alpha. Block 1 is pure red and block 2 pure blue for the grey checks.
        static const QColor colours[4] = {QColor(10, 20, 30, 255), QColor(255, 0, 0, 255),
                                          QColor(0, 0, 255, 255), QColor(200, 100, 50, 128)};
        return colours[block];
    }

private slots:
    void initTestCase()
    {
        FreeImage_Initialise(FALSE);
        // m_dir is required only when the temporary folder exists, so that noTemporaryStorage can
        // still run when TMPDIR names a missing folder.
        if (QFileInfo(QDir::tempPath()).isDir())
            QVERIFY(m_dir.isValid());
    }
    void cleanupTestCase() { FreeImage_DeInitialise(); }

    void open_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Check>("check");
        QTest::addColumn<Type>("sourceType");
        QTest::addColumn<Type>("storageType");
        QTest::addColumn<bool>("opaque");

        QTest::newRow("RGBA PNG") << RgbaPng << "rgba.png" << Exact << RGBA_U8 << RGBA_U8 << false;
        // sourceType is what the converter reports the file held, and storageType is how it keeps
        // the pixels. JPEG is RGB in the file but is stored as RGBA.
        QTest::newRow("JPEG") << Jpeg << "photo.jpg" << Close << RGB_U8 << RGBA_U8 << true;
        QTest::newRow("indexed PNG") << IndexedPng << "indexed.png" << Exact << PALETTE_8 << PALETTE_8 << false;
        // Grey and 1-bit sources are reported as RGB_U8; no separate grey type is used.
        QTest::newRow("grey PNG") << GreyPng << "grey.png" << Exact << RGB_U8 << RGBA_U8 << true;
        QTest::newRow("grey JPEG") << GreyJpeg << "grey.jpg" << Close << RGB_U8 << RGBA_U8 << true;
        QTest::newRow("16-bit grey PNG") << Grey16Png << "grey16.png" << Close << RGB_U8 << RGBA_U8 << true;
        QTest::newRow("1-bit PNG") << MonoPng << "mono.png" << Exact << RGB_U8 << RGBA_U8 << true;
        QTest::newRow("16-bit RGBA PNG") << Rgba16Png << "rgba16.png" << Close << RGBA_U8 << RGBA_U8 << false;
        QTest::newRow("PFM") << Pfm << "float.pfm" << ToneMapped << RGB_U8 << RGBA_U8 << true;
        QTest::newRow("grey PFM") << GreyPfm << "grey.pfm" << ToneMapped << RGB_U8 << RGBA_U8 << true;
        QTest::newRow("EXR") << Exr << "float.exr" << ToneMapped << RGB_U8 << RGBA_U8 << true;
        QTest::newRow("HDR named .png") << HdrNamedPng << "radiance.png" << ToneMapped << RGB_U8 << RGBA_U8 << true;
        QTest::newRow("JPEG named .png") << JpegNamedPng << "really-a-jpeg.png" << Close << RGB_U8 << RGBA_U8 << true;
        // These three rows expect open() to fail and to leave the earlier image in place.
        QTest::newRow("double TIFF") << DoubleTiff << "double.tif" << Fails << RGBA_U8 << RGBA_U8 << true;
        QTest::newRow("70000 wide") << WidePng << "wide.png" << Fails << RGBA_U8 << RGBA_U8 << true;
        QTest::newRow("garbage") << Garbage << "garbage.png" << Fails << RGBA_U8 << RGBA_U8 << true;
    }
    void open()
    {
        QFETCH(Fixture, fixture);
        QFETCH(QString, fileName);
        QFETCH(Check, check);
        QFETCH(Type, sourceType);
        QFETCH(Type, storageType);
        QFETCH(bool, opaque);

        const QString file = path(fileName);
        QVERIFY2(make(fixture, file), qPrintable(file));

        FreeImageConverter converter;
        // Something decoded before, so a failure shows whether it is kept.
        const QString before = path("before-" + fileName + ".png");
        QVERIFY(make(RgbaPng, before));
        converter.open(url(before));
        QVERIFY(converter.hasFormat());
        const auto previous = converter.getImage();
        QVERIFY(previous);

        converter.open(url(file));
        if (check == Fails) {
            QVERIFY(!converter.hasFormat());
            QCOMPARE(converter.getImage().get(), previous.get());
            return;
        }
        QVERIFY(converter.hasFormat());
        const auto image = converter.getImage();
        QVERIFY(image);
        // A successful decode gives a new Image object, not the previous one.
        QVERIFY(image.get() != previous.get());
        QCOMPARE(image->m_sourceType, sourceType);
        QCOMPARE(image->m_type, storageType);
        QVERIFY(image->m_pixels.m_data);

        // Decoded with the content's decoder, whatever the name says.
        QImageReader reader(file);
        // Forces Qt's JPEG decoder for the fixture whose name says png, so the reference matches
        // the content.
        if (fixture == JpegNamedPng)
            reader.setFormat("jpg");
        // Tone-mapped output has no Qt reference; a null image stands in, and the shape checks
        // below apply instead.
        const QImage expected = (check == ToneMapped ? QImage() : reader.read())
                                    .convertToFormat(QImage::Format_ARGB32);
        // The decoded size is read from the right and bottom edges of m_extent.
        const int width = int(image->m_extent.right);
        const int height = int(image->m_extent.bottom);
        if (check == ToneMapped) {
            QCOMPARE(width, 8);
            QCOMPARE(height, 2);
            // Opaque, not blank, and brighter to the right as in the file.
            int previousLuma = -1;
            for (int x = 0; x < width; ++x) {
                const QColor c = pixelOf(*image, x, 0);
                QCOMPARE(c.alpha(), 255);
                const int luma = c.red() + c.green() + c.blue();
                QVERIFY2(luma >= previousLuma, qPrintable(QString::number(x)));
                previousLuma = luma;
            }
            // Red must rise by more than 50 from the first column to the last, so a flat or
            // clipped result fails even though it never decreases.
            QVERIFY(pixelOf(*image, width - 1, 0).red() > pixelOf(*image, 0, 0).red() + 50);
            return;
        }

        QVERIFY(!expected.isNull());
        QCOMPARE(width, expected.width());
        QCOMPARE(height, expected.height());
        // 16-bit sources may lose one step when reduced to 8 bits. JPEG sources may differ by up
        // to 3 between the converter's decoder and Qt's.
        const int tolerance = check == Exact ? 0 : (fixture == Grey16Png || fixture == Rgba16Png ? 1 : 3);
        bool sawTransparent = false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const QColor got = pixelOf(*image, x, y);
                const QColor want = expected.pixelColor(x, y);
                if (got.alpha() < 255)
                    sawTransparent = true;
                if (want.alpha() == 0 && got.alpha() == 0)
                    continue; // the colour of a fully transparent pixel is free
                // JPEG decoders may smooth chroma differently across the edges
                // of the colour blocks; compare inside them.
                const bool jpeg = fixture == Jpeg || fixture == GreyJpeg || fixture == JpegNamedPng;
                // Only offsets 3 to 12 inside each 16-pixel block are compared. For example, x =
                // 18 (offset 2) is skipped and x = 19 is compared.
                if (jpeg && (x % 16 < 3 || x % 16 > 12 || y % 16 < 3 || y % 16 > 12))
                    continue;
                QVERIFY2(channelDistance(got, want) <= tolerance,
                         qPrintable(QStringLiteral("(%1, %2): %3, expected %4")
                                        .arg(x).arg(y).arg(colourText(got), colourText(want))));
            }
        }
        // Transparency must appear exactly when the source had it: an opaque file must not gain
        // alpha, and an RGBA file must not lose it.
        QCOMPARE(sawTransparent, !opaque);
        if (fixture == IndexedPng)
            QCOMPARE(pixelOf(*image, 0, 0).alpha(), 0);
    }

    // A 32-bit BMP with a version 5 header and bit-field masks, alpha
    // included, as common tools write it, opens with its alpha.
    void bitFieldsBmp()
    {
        const QString file = path("bitfields-v5.bmp");
        QVERIFY(writeAll(file, ::bitFieldsBmp(70, 50)));
        // Counts error records, so a BMP that opens but still posts an error fails the test.
        QSignalSpy errors(getTW(), &V1::TW::postError);
        FreeImageConverter converter;
        converter.open(QUrl::fromLocalFile(file));
        QVERIFY(converter.hasFormat());
        QCOMPARE(errors.count(), 0);
        const std::shared_ptr<Image> image = converter.getImage();
        QVERIFY(image);
        QCOMPARE(image->width(), 70);
        QCOMPARE(image->height(), 50);
        QCOMPARE(image->m_type, RGBA_U8);
        QCOMPARE(image->m_sourceType, RGBA_U8);
        int halfTransparent = 0;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 70; ++x) {
                const QColor expected = bitFieldsBmpColour(x, y);
                const QColor actual = pixelOf(*image, x, y);
                if (actual != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3 alpha %4, not %5 alpha %6")
                                         .arg(x).arg(y).arg(actual.name()).arg(actual.alpha())
                                         .arg(expected.name()).arg(expected.alpha())));
                // The bool adds 0 or 1, counting only pixels whose alpha is strictly between 0 and
                // 255.
                halfTransparent += expected.alpha() > 0 && expected.alpha() < 255;
            }
        }
        // More than 1000 of the 3500 pixels must be partly transparent, so a result that drops
        // alpha cannot pass.
        QVERIFY(halfTransparent > 1000);
    }

    void keyColour_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<float>("red");
        QTest::addColumn<float>("green");
        QTest::addColumn<float>("blue");
        // Without a stored background colour, the key colour stays (0, 0, 0).
        QTest::newRow("no background") << RgbaPng << 0.0f << 0.0f << 0.0f;
        QTest::newRow("red background") << BackgroundPng << 1.0f << 0.0f << 0.0f;
    }
    void keyColour()
    {
        QFETCH(Fixture, fixture);
        QFETCH(float, red);
        QFETCH(float, green);
        QFETCH(float, blue);
        const QString file = path(QStringLiteral("key%1.png").arg(int(fixture)));
        QVERIFY(make(fixture, file));
        FreeImageConverter converter;
        converter.open(url(file));
        QVERIFY(converter.hasFormat());
        const auto image = converter.getImage();
        // m_keyColor holds floats from 0 to 1, so the red background (255, 0, 0) becomes (1, 0,
        // 0).
        QCOMPARE(image->m_keyColor[0], red);
        QCOMPARE(image->m_keyColor[1], green);
        QCOMPARE(image->m_keyColor[2], blue);
        if (fixture == BackgroundPng)
            QCOMPARE(pixelOf(*image, 1, 1), QColor(120, 80, 40));
    }

    // What open reads is observed by rewriting the files between calls.
    void caching()
    {
        const QString a = path("cache-a.png");
        const QString b = path("cache-b.png");
        const QString later = path("cache-later.png");
        QImage red(2, 2, QImage::Format_ARGB32);
        red.fill(QColor(255, 0, 0));
        QImage blue(2, 2, QImage::Format_ARGB32);
        blue.fill(QColor(0, 0, 255));
        QVERIFY(red.save(a));
        QVERIFY(red.save(b));

        FreeImageConverter converter;
        QVERIFY(!converter.hasFormat());
        QVERIFY(!converter.getImage());

        converter.open(url(a));
        QVERIFY(converter.hasFormat());
        const auto first = converter.getImage();
        QCOMPARE(pixelOf(*first, 0, 0), QColor(255, 0, 0));

        // The same URL again keeps the first decode.
        QVERIFY(blue.save(a));
        converter.open(url(a));
        QVERIFY(converter.hasFormat());
        // The same object comes back even though the file now holds blue, so an immediately
        // repeated URL is not read again.
        QCOMPARE(converter.getImage().get(), first.get());

        // A, B, A decodes A again.
        converter.open(url(b));
        QVERIFY(converter.hasFormat());
        converter.open(url(a));
        QVERIFY(converter.hasFormat());
        QCOMPARE(pixelOf(*converter.getImage(), 0, 0), QColor(0, 0, 255));
        const auto current = converter.getImage();

        // A missing file after a good one: no format, the old image stays.
        converter.open(url(path("missing.png")));
        QVERIFY(!converter.hasFormat());
        // The failed open leaves the previous image object in place.
        QCOMPARE(converter.getImage().get(), current.get());

        // A non-local URL and an empty one decode nothing either.
        converter.open(QUrl("http://example.invalid/a.png"));
        QVERIFY(!converter.hasFormat());
        converter.open(QUrl());
        QVERIFY(!converter.hasFormat());
        QCOMPARE(converter.getImage().get(), current.get());

        // A URL that failed is decoded once its file exists.
        converter.open(url(later));
        // A failed URL is not counted as decoded, so the open after the file is saved reads it.
        QVERIFY(!converter.hasFormat());
        QVERIFY(red.save(later));
        converter.open(url(later));
        QVERIFY(converter.hasFormat());
        QCOMPARE(pixelOf(*converter.getImage(), 1, 1), QColor(255, 0, 0));

        // An empty file is a failure too, and is read again after a rewrite.
        const QString empty = path("empty.png");
        QVERIFY(writeAll(empty, QByteArray()));
        converter.open(url(empty));
        QVERIFY(!converter.hasFormat());
        QVERIFY(blue.save(empty));
        converter.open(url(empty));
        QVERIFY(converter.hasFormat());
        QCOMPARE(pixelOf(*converter.getImage(), 0, 0), QColor(0, 0, 255));
    }

    // A run of opens reuses storage of images nobody holds any more; an
    // image still held keeps its pixels, and every decode gets its own key
    // colour and size.
    void storageReuse()
    {
        // Writes a solid-colour PNG, and returns an empty string on failure, which the check
        // further down catches.
        const auto solid = [this](const QString &name, int w, int h, QColor colour) {
            QImage picture(w, h, QImage::Format_ARGB32);
            picture.fill(colour);
            const QString file = path(name);
            return picture.save(file) ? file : QString();
        };
        const QString keyed = path("reuse-keyed.png");
        QVERIFY(make(BackgroundPng, keyed)); // 4 x 4, red key colour
        const QString red = solid("reuse-red.png", 4, 4, QColor(255, 0, 0));
        const QString green = solid("reuse-green.png", 4, 4, QColor(0, 255, 0));
        // A larger file first, then smaller ones into the same read storage.
        const QString large = path("reuse-large.png");
        QVERIFY(codedPicture(300, 200).save(large));
        const QString blue = solid("reuse-blue.png", 4, 4, QColor(0, 0, 255));
        const QString indexed = path("reuse-indexed.png");
        QVERIFY(make(IndexedPng, indexed));
        QVERIFY(!red.isEmpty() && !green.isEmpty() && !blue.isEmpty());

        FreeImageConverter converter;
        converter.open(url(keyed));
        QVERIFY(converter.hasFormat());
        // The keyed file's red key colour must not carry over into later decodes that share
        // storage.
        QCOMPARE(converter.getImage()->m_keyColor[0], 1.0f);
        converter.open(url(red));
        const auto heldRed = converter.getImage(); // held: never refilled
        converter.open(url(green));
        QVERIFY(converter.hasFormat());
        const auto heldGreen = converter.getImage();
        QCOMPARE(heldGreen->m_keyColor[0], 0.0f); // not the keyed image's
        QCOMPARE(pixelOf(*heldGreen, 3, 3), QColor(0, 255, 0));
        converter.open(url(large));
        QVERIFY(converter.hasFormat());
        QCOMPARE(converter.getImage()->width(), 300);
        // The far corner's coded colour, (43, 199, 242, 255), shows that the large decode is
        // complete and correctly placed.
        QCOMPARE(pixelOf(*converter.getImage(), 299, 199), codedPicture(300, 200).pixelColor(299, 199));
        // Blue is opened twice with the indexed file in between, so the second blue is not the
        // remembered URL and is decoded again.
        for (const QString &file : {blue, indexed, blue, red}) {
            converter.open(url(file));
            QVERIFY2(converter.hasFormat(), qPrintable(file));
        }
        QCOMPARE(converter.getImage()->width(), 4);
        QCOMPARE(pixelOf(*converter.getImage(), 0, 0), QColor(255, 0, 0));
        // The held images keep their colours through all the decodes since, so their pixel storage
        // was never handed out again.
        QCOMPARE(pixelOf(*heldRed, 1, 1), QColor(255, 0, 0));
        QCOMPARE(pixelOf(*heldGreen, 1, 1), QColor(0, 255, 0));
        converter.open(url(indexed));
        // After the reuse cycle, the palette file still decodes as PALETTE_8, with entry 1 at (1,
        // 0).
        QCOMPARE(converter.getImage()->m_type, PALETTE_8);
        QCOMPARE(pixelOf(*converter.getImage(), 1, 0), QColor(200, 30, 40));
    }

    void setImageCopies()
    {
        auto image = swappedImage();
        FreeImageConverter converter;
        // setImage keeps its own copy: the stored image is a different object with the same
        // pixels.
        converter.setImage(*image);
        QVERIFY(converter.getImage());
        QVERIFY(converter.getImage().get() != image.get());
        QCOMPARE(pixelOf(*converter.getImage(), 0, 0), pixelOf(*image, 0, 0));
        Image moved(*image);
        // The rvalue overload works too. Pixel (20, 20) lies in the green lower half.
        converter.setImage(std::move(moved));
        QCOMPARE(pixelOf(*converter.getImage(), 20, 20), QColor(0, 255, 0));
    }

    void save_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("qtFormat");
        QTest::addColumn<int>("depth"); // 0: none
        QTest::addColumn<bool>("keepsAlpha");
        QTest::addColumn<Tilewright::Type>("sourceType");
        // alpha32 marks the formats whose 32-bit output Qt reads back with alpha. JPEG has no
        // alpha, and Qt ignores the alpha in a 32-bit BMP.
        const struct { const char *ext; const char *format; bool alpha32; } formats[] = {
            {"png", "png", true}, {"jpeg", "jpeg", false}, {"tga", "tga", true}, {"bmp", "bmp", false}};
        for (const auto &f : formats) {
            // Depth 0 passes no depth at all, and PNG and TGA then keep alpha just as at 32.
            for (int depth : {0, 24, 32, 8}) {
                QTest::addRow("%s at %d", f.ext, depth)
                    << QString::fromLatin1(f.ext) << QByteArray(f.format) << depth
                    << (f.alpha32 && (depth == 32 || depth == 0)) << RGBA_U8;
            }
        }
        // An RGB_U8 image (bytes red, green, blue) keeps its colours at every
        // depth, also when it is widened to 32 bits.
        for (const auto &f : formats) {
            // RGB_U8 rows never expect alpha, because the source has none, even at 32 bits.
            for (int depth : {0, 24, 32, 8}) {
                QTest::addRow("%s at %d, RGB_U8 source", f.ext, depth)
                    << QString::fromLatin1(f.ext) << QByteArray(f.format) << depth << false << RGB_U8;
            }
        }
    }
    void save()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, qtFormat);
        QFETCH(int, depth);
        QFETCH(bool, keepsAlpha);
        QFETCH(Tilewright::Type, sourceType);

        QSignalSpy errors(getTW(), &V1::TW::postError);
        // The source type is part of the name, so the RGBA and RGB rows for one format and depth
        // write different files.
        const QString file = path(QStringLiteral("save-%1-%2-%3.%4")
                                      .arg(extension).arg(depth).arg(int(sourceType)).arg(extension));
        const auto image = sourceType == RGB_U8 ? rgbImage() : swappedImage();
        // Copies the source bytes before saving, so that any change save() makes to the caller's
        // buffer is detected.
        const QByteArray before(reinterpret_cast<const char *>(image->m_pixels.m_data),
                                int(image->m_pixels.m_size));
        FreeImageConverter converter;
        // Depth 0 becomes std::nullopt, which leaves the depth to the converter.
        converter.save(url(file), *image, depth ? std::optional<unsigned>(unsigned(depth)) : std::nullopt);
        QCOMPARE(errors.count(), 0);
        // The caller's image is left as it was.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(image->m_pixels.m_data),
                            int(image->m_pixels.m_size)), before);

        if (extension == "tga" && depth == 8) {
            // Qt reads no grey-scale TGA; FreeImage does.
            FIBITMAP *grey = FreeImage_Load(FIF_TARGA, QFile::encodeName(file).constData(), 0);
            QVERIFY(grey);
            const int bpp = int(FreeImage_GetBPP(grey));
            const auto colourType = FreeImage_GetColorType(grey);
            BYTE red = 0, blue = 0;
            // FreeImage scanlines run bottom-up, so scanline 31 - 8 = 23 is picture row 8, in the
            // top blocks. x = 24 falls in block 1 (red), and x = 40 in block 2 (blue).
            FreeImage_GetPixelIndex(grey, 24, 31 - 8, &red);
            FreeImage_GetPixelIndex(grey, 40, 31 - 8, &blue);
            FreeImage_Unload(grey);
            QCOMPARE(bpp, 8);
            QCOMPARE(colourType, FIC_MINISBLACK);
            // These are the same grey levels the Qt-read formats must show below.
            QCOMPARE(int(red), 54);
            QCOMPARE(int(blue), 18);
            return;
        }
        QImageReader reader(file);
        // Qt detects the format from the file's content, which must be the one named by the
        // suffix.
        QCOMPARE(reader.format(), qtFormat);
        const QImage written = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!written.isNull());
        QCOMPARE(written.size(), QSize(64, 32));

        // JPEG is lossy, so each channel may drift by up to 12. All the other formats must match
        // exactly.
        const int tolerance = extension == "jpeg" ? 12 : 0;
        if (depth == 8) {
            // FreeImage's grey scale: red is lighter than blue.
            const QColor red = written.pixelColor(24, 8);
            const QColor blue = written.pixelColor(40, 8);
            // Grey output has equal red and blue.
            QCOMPARE(red.red(), red.blue());
            QVERIFY2(red.red() > blue.red() + 20,
                     qPrintable(colourText(red) + " " + colourText(blue)));
            // The allowed error is tolerance + 1: 1 for lossless formats and 13 for JPEG.
            QVERIFY(qAbs(red.red() - 54) <= tolerance + 1);
            QVERIFY(qAbs(blue.red() - 18) <= tolerance + 1);
            // Green (0, 255, 0) in the lower half must stay light in grey.
            QVERIFY(written.pixelColor(8, 24).red() > 150); // green, lower half
            return;
        }
        for (int block = 0; block < 4; ++block) {
            // Samples each block's centre, column block * 16 + 8 on row 8, well inside the block.
            const QColor got = written.pixelColor(block * 16 + 8, 8);
            QColor want = blockColour(block);
            if (!keepsAlpha)
                want.setAlpha(255); // 24 bits, JPEG, or a 32-bit BMP whose alpha Qt ignores
            QVERIFY2(channelDistance(got, want) <= tolerance,
                     qPrintable(QStringLiteral("block %1: %2, expected %3")
                                    .arg(block).arg(colourText(got), colourText(want))));
        }
        // Rows are not flipped.
        QVERIFY(channelDistance(written.pixelColor(8, 24), QColor(0, 255, 0)) <= tolerance);
        // Both lower corners must be green. A vertical flip would put block colours at (8, 24) and
        // (56, 24).
        QVERIFY(channelDistance(written.pixelColor(56, 24), QColor(0, 255, 0)) <= tolerance);
    }

    // (10, 20, 30, 255) handed over as red, green, blue, alpha comes back from
    // open as the same colour.
    void roundTrip()
    {
        const QString file = path("roundtrip.png");
        FreeImageConverter converter;
        // Asking for 32 bits keeps alpha, and the red-green-blue-alpha bytes must come back as the
        // same colours.
        converter.save(url(file), *swappedImage(), 32u);
        converter.open(url(file));
        QVERIFY(converter.hasFormat());
        const auto image = converter.getImage();
        QCOMPARE(image->m_type, RGBA_U8);
        QCOMPARE(pixelOf(*image, 2, 2), QColor(10, 20, 30, 255));
        // Block 3 keeps its alpha of 128 through the PNG.
        QCOMPARE(pixelOf(*image, 50, 3), QColor(200, 100, 50, 128));
        QCOMPARE(pixelOf(*image, 50, 30), QColor(0, 255, 0, 255));
    }

    // A palette image reaches 24 and 32 bits through RGBA.
    void paletteAtDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("24") << 24;
        QTest::newRow("32") << 32;
    }
    void paletteAtDepth()
    {
        QFETCH(int, depth);
        const QString source = path("palette-source.png");
        QVERIFY(make(IndexedPng, source));
        FreeImageConverter reader;
        reader.open(url(source));
        QVERIFY(reader.hasFormat());
        // A copy, so that swapRnB acts on a local image rather than on the reader's.
        Image palette(*reader.getImage());
        QCOMPARE(palette.m_type, PALETTE_8);
        palette.swapRnB(); // as the exporter hands images over

        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QString file = path(QStringLiteral("palette-%1.png").arg(depth));
        FreeImageConverter().save(url(file), palette, unsigned(depth));
        QCOMPARE(errors.count(), 0);
        const QImage written = QImage(file).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(written.size(), QSize(8, 4));
        QCOMPARE(written.pixelColor(1, 0), QColor(200, 30, 40));
        QCOMPARE(written.pixelColor(2, 0), QColor(20, 180, 90));
        // Palette entry 0 is transparent. At 32 bits its alpha is kept; at 24 bits the pixel
        // becomes opaque.
        QCOMPARE(written.pixelColor(0, 0).alpha(), depth == 32 ? 0 : 255);
    }

    void saveErrors_data()
    {
        QTest::addColumn<QString>("target");     // relative to the test folder unless absolute
        QTest::addColumn<int>("source");         // 0 good, 1 no storage, 2 palette
        QTest::addColumn<int>("depth");          // 0: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("descriptionStart");
        QTest::addColumn<QString>("descriptionEnd");
        QTest::addColumn<bool>("printsPath");

        // Depths 16 and 1 are refused outright, unlike 8, 24 and 32 in save_data.
        QTest::newRow("depth 16") << "err/depth.png" << 0 << 16 << "Unsupported Save Bit Depth"
                                  << "Could not save " << " with bit depth 16" << false;
        QTest::newRow("depth 1") << "err/depth1.png" << 0 << 1 << "Unsupported Save Bit Depth"
                                 << "Could not save " << " with bit depth 1" << false;
        // jpg and a missing suffix are not formats save() recognises. These three rows also print
        // "Error saving" and the path on stdout.
        QTest::newRow("jpg") << "err/frame.jpg" << 0 << 32 << "Save Error Unknown Format"
                             << "Could not find format from " << "" << true;
        QTest::newRow("no dot") << "err/frame" << 0 << 32 << "Save Error Unknown Format"
                                << "Could not find format from " << "" << true;
        // The dot in the folder name must not be read as a suffix.
        QTest::newRow("dotted folder") << "err/dir.d/frame" << 0 << 32 << "Save Error Unknown Format"
                                       << "Could not find format from " << "" << true;
        // A 0 x 0 image has no storage to build a source from, with or without a depth.
        QTest::newRow("no storage") << "err/empty.png" << 1 << 32 << "Save Error Could Create Source"
                                    << "Could not create source from " << "" << false;
        QTest::newRow("no storage, no depth") << "err/empty2.png" << 1 << 0 << "Save Error Could Create Source"
                                              << "Could not create source from " << "" << false;
        // A palette image with no depth given fails inside FreeImage's own save.
        QTest::newRow("palette without depth") << "err/palette.png" << 2 << 0
                                               << "FreeImage Save Encounted and Error Saving"
                                               << "Could not save " << "" << false;
        // "\n*": the cause follows on a line of its own, in the system's words.
        QTest::newRow("missing folder") << "err/missing/frame.png" << 0 << 32
                                        << "FreeImage cannot write to a protected dir"
                                        << "Could not save " << "\n*" << false;
        // /proc takes no new files, which gives the same record as a missing folder.
        QTest::newRow("proc") << "/proc/tilewright-frame.png" << 0 << 32
                              << "FreeImage cannot write to a protected dir"
                              << "Could not save " << "\n*" << false;
    }
    void saveErrors()
    {
        QFETCH(QString, target);
        QFETCH(int, source);
        QFETCH(int, depth);
        QFETCH(QString, title);
        QFETCH(QString, descriptionStart);
        QFETCH(QString, descriptionEnd);
        QFETCH(bool, printsPath);

        const QString folder = path("err");
        // Each row starts with a fresh err folder holding only dir.d, so the final listing sees
        // only this row's files.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + "/dir.d"));
        const QString file = QDir::isAbsolutePath(target) ? target : path(target);
        // A target whose folder exists gets old bytes first, so the test can show that a failed
        // save leaves them. A /proc target is never written.
        const bool canExist = QFileInfo(file).absoluteDir().exists() && !file.startsWith("/proc");
        const QByteArray original("original bytes that must survive");
        if (canExist)
            QVERIFY(writeAll(file, original));

        std::shared_ptr<Image> image;
        if (source == 0)
            image = swappedImage();
        else if (source == 1)
            image = std::make_shared<Image>(0, 0, RGBA_U8);
        else
            image = std::make_shared<Image>(4, 4, PALETTE_8);

        QSignalSpy errors(getTW(), &V1::TW::postError);
        FreeImageConverter converter;
        // save runs with stdout captured, so its printed text can be compared exactly.
        const QByteArray printed = captureStdout([&] {
            converter.save(url(file), *image,
                           depth ? std::optional<unsigned>(unsigned(depth)) : std::nullopt);
        });

        const QString native = QDir::toNativeSeparators(file);
        QCOMPARE(errors.count(), 1);
        const QVariantMap record = records(errors).first();
        QCOMPARE(record.value("title").toString(), title);
        const QString description = record.value("description").toString();
        // "\n*" stands for a one-line cause after the path: the head must match, and the rest must
        // be non-empty with no further newline.
        if (descriptionEnd == QLatin1String("\n*")) {
            const QString head = descriptionStart + native + '\n';
            QVERIFY2(description.startsWith(head) && description.size() > head.size()
                         && !description.mid(head.size()).contains('\n'),
                     qPrintable(description));
        } else {
            QCOMPARE(description, descriptionStart + native + descriptionEnd);
        }
        // The record holds exactly two keys, the title and the description.
        QCOMPARE(record.size(), 2);
        QCOMPARE(QString::fromLocal8Bit(printed),
                 printsPath ? QStringLiteral("Error saving ") + native + "\n" : QString());

        // Nothing written: the old target is untouched and nothing is left
        // beside it or in the temporary folder.
        if (canExist)
            QCOMPARE(readAll(file), original);
        // Only dir.d, plus the target if it was written into err itself, may remain; anything else
        // is left over from the save.
        const QStringList expectedEntries = canExist && QFileInfo(file).dir() == QDir(folder)
                                                ? QStringList{"dir.d", QFileInfo(file).fileName()}
                                                : QStringList{"dir.d"};
        QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        entries.sort();
        QStringList sortedExpected = expectedEntries;
        sortedExpected.sort();
        QCOMPARE(entries, sortedExpected);
        const QStringList inDotted = QDir(folder + "/dir.d").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(inDotted, canExist && file.contains("dir.d") ? QStringList{"frame"} : QStringList());
        // No .temp file may remain in the temporary folder either.
        QCOMPARE(QDir(QDir::tempPath()).entryList({"*.temp"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Run with TMPDIR pointing at a missing folder: no image storage can be
    // made. Nothing crashes, open decodes nothing and save writes nothing.
    void noTemporaryStorage()
    {
        if (QFileInfo(QDir::tempPath()).isDir())
            QSKIP("needs TMPDIR pointing at a missing folder");
        // Files go in the home folder because the temporary folder is missing.
        const QString source = QDir::home().filePath("frame.png");
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(source));

        FreeImageConverter converter;
        converter.open(url(source));
        QVERIFY(!converter.hasFormat());
        QVERIFY(!converter.getImage());

        const Image image(4, 4, RGBA_U8);
        // With no temporary storage, a 4 x 4 image gets no pixels, so save() must report that it
        // cannot create a source.
        QVERIFY(image.isEmpty());
        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QString target = QDir::home().filePath("out.png");
        converter.save(url(target), image, 32u);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(records(errors).first().value("title").toString(),
                 QStringLiteral("Save Error Could Create Source"));
        // The failed save creates no file.
        QVERIFY(!QFile::exists(target));
    }

    void saveReplacesAndKeepsMode()
    {
        const QString existing = path("mode-existing.png");
        QVERIFY(writeAll(existing, "old"));
        QVERIFY(::chmod(QFile::encodeName(existing).constData(), 0640) == 0);

        const mode_t previousMask = ::umask(027);
        const QString fresh = path("mode-new.png");
        QSignalSpy errors(getTW(), &V1::TW::postError);
        FreeImageConverter converter;
        converter.save(url(existing), *swappedImage(), 32u);
        converter.save(url(fresh), *swappedImage(), 32u);
        ::umask(previousMask);
        QCOMPARE(errors.count(), 0);

        struct stat info;
        QVERIFY(::stat(QFile::encodeName(existing).constData(), &info) == 0);
        // The replaced file keeps the 0640 set before the save.
        QCOMPARE(int(info.st_mode & 07777), 0640);
        // The old content, "old", is replaced by a real PNG.
        QCOMPARE(QImageReader(existing).format(), QByteArray("png"));
        QCOMPARE(QImage(existing).size(), QSize(64, 32));

        QVERIFY(::stat(QFile::encodeName(fresh).constData(), &info) == 0);
        // A new file takes the default mode 0666 less the umask: 0666 & ~027 = 0640.
        QCOMPARE(int(info.st_mode & 07777), 0666 & ~027);
        QCOMPARE(QImage(fresh).size(), QSize(64, 32));
    }

    // A full disk: whether the encoded file is small (buffered, its write
    // fails only when flushed) or large (written through at once), the save
    // is one "FreeImage Save Encounted and Error Saving" record, the old
    // target keeps every byte and nothing is left beside it. Each row runs
    // in a child process with the target folder on a full 256 KiB tmpfs.
    void fullDisk()
    {
        QTemporaryDir disk;
        QVERIFY(disk.isValid());
        SMALL_DISK_RUN("fullDiskChild", disk.path(), 256, SmallDisk::TargetOnly);
    }
    void fullDiskChild_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("side"); // 0: the small 64 x 32 picture, else noise of side x side
        QTest::newRow("small png over a file") << "old.png" << true << 0;
        QTest::newRow("small png, new file") << "new.png" << false << 0;
        QTest::newRow("small bmp over a file") << "old.bmp" << true << 0;
        QTest::newRow("large png over a file") << "large.png" << true << 128;
        QTest::newRow("large tga, new file") << "large.tga" << false << 128;
    }
    void fullDiskChild()
    {
        const QString disk = SmallDisk::childFolder();
        // An empty child folder means the row is running outside fullDisk, so it is skipped.
        if (disk.isEmpty())
            QSKIP("runs inside fullDisk only");
        QFETCH(QString, target);
        QFETCH(bool, existing);
        QFETCH(int, side);

        const QString folder = disk + QStringLiteral("/out");
        QFile::remove(disk + QStringLiteral("/filler")); // the last row's
        // Each row starts from an empty out folder, because all the rows share one disk.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QLatin1Char('/') + target;
        QByteArray old;
        if (existing) {
            QBuffer encoded(&old);
            QVERIFY(encoded.open(QIODevice::WriteOnly));
            // The old target is a valid 8 x 8 PNG, encoded in memory, so its exact bytes can be
            // compared after the failed save.
            QVERIFY(codedPicture(8, 8).save(&encoded, "png"));
            QVERIFY(writeAll(file, old));
        }
        // The disk is filled only after the old file exists, so the old file is complete and the
        // save has no room.
        QVERIFY(SmallDisk::fill(disk));

        std::shared_ptr<Image> image = swappedImage();
        if (side > 0) {
            image = std::make_shared<Image>(side, side, RGBA_U8);
            // The fixed seed of 7 gives the same noise on every run. Random bytes compress poorly,
            // so the encoded file stays large.
            std::mt19937 random(7);
            for (long long i = 0; i < image->m_pixels.m_size; ++i)
                image->m_pixels.m_data[i] = uchar(random());
        }
        QSignalSpy errors(getTW(), &V1::TW::postError);
        FreeImageConverter().save(url(file), *image, 32u);

        QCOMPARE(errors.count(), 1);
        const QVariantMap record = records(errors).first();
        QCOMPARE(record.value("title").toString(), QStringLiteral("FreeImage Save Encounted and Error Saving"));
        // The cause follows on its own line.
        QCOMPARE(record.value("description").toString(),
                 QStringLiteral("Could not save ") + QDir::toNativeSeparators(file)
                     + QStringLiteral("\nNo space left on device"));
        // Only the old target may remain, and a new target leaves the folder empty.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 existing ? QStringList{target} : QStringList());
        if (existing)
            QCOMPARE(readAll(file), old);
    }

    // The final move of a complete file fails (the target is a mount point,
    // which rename refuses): one "FreeImage cannot write to a protected dir"
    // record, the target as it was, no file left beside it.
    void commitFailure()
    {
        QTemporaryDir disk;
        QVERIFY(disk.isValid());
        SMALL_DISK_RUN("commitFailureChild", disk.path(), 1024, SmallDisk::TargetOnly);
    }
    void commitFailureChild()
    {
        const QString disk = SmallDisk::childFolder();
        if (disk.isEmpty())
            QSKIP("runs inside commitFailure only");
        const QString folder = disk + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/busy.png");
        const QString shown = disk + QStringLiteral("/shown.png");
        const QByteArray old("the file that was there");
        QVERIFY(writeAll(file, old));
        QVERIFY(writeAll(shown, old));
        QProcess mount;
        // shown.png is mounted over busy.png. Both hold the same old bytes, so reading the target
        // checks it whichever file is seen.
        mount.start(QStringLiteral("mount"), {QStringLiteral("--bind"), shown, file});
        QVERIFY(mount.waitForFinished(10000));
        // Bind mounts need privileges; without them the row is skipped.
        if (mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            QSKIP("cannot bind-mount a file here");

        QSignalSpy errors(getTW(), &V1::TW::postError);
        FreeImageConverter().save(url(file), *swappedImage(), 32u);

        QCOMPARE(errors.count(), 1);
        const QVariantMap record = records(errors).first();
        QCOMPARE(record.value("title").toString(), QStringLiteral("FreeImage cannot write to a protected dir"));
        const QString description = record.value("description").toString();
        const QString head = QStringLiteral("Could not save ") + QDir::toNativeSeparators(file) + '\n';
        // The cause after the newline is the system's text and is only required to be present.
        QVERIFY2(description.startsWith(head) && description.size() > head.size(), qPrintable(description));
        QCOMPARE(readAll(file), old);
        // Only busy.png remains; no file is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"busy.png"});
    }
};

QTEST_GUILESS_MAIN(TestFreeImageConverter)
#include "tst_freeimageconverter.moc"
