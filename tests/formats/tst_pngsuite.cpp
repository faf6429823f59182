#include "formats/freeimageconverter.h"
#include "image/image.h"
#include "../common/imagepixels.h"

#include <FreeImage.h>
#include <QDirIterator>
#include <QtTest>

#include <csetjmp>
#include <cstdio>
#include <png.h>

using namespace Tilewright;

// The standard PNG test images (data/png, see ORIGIN.txt there) open with
// their stored values: every pixel the converter decodes equals libpng's
// decode of the same file with no colour correction (palettes, low bit
// depths and tRNS expanded to RGBA, nothing else). A 16-bit channel reduced
// to 8 bits may differ by one level.
//
// libpng rather than QImage: Qt's reader ignores the tRNS chunk of 16-bit
// colour files and blanks the colour of transparent grey pixels.
class TestPngSuite : public QObject
{
    Q_OBJECT

    static QString dataDir() { return QStringLiteral(TW_TEST_SOURCE_DIR "/data/png"); }

    static QStringList files()
    {
        QStringList found;
        QDirIterator it(dataDir(), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(dataDir()).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    // The stored values of a PNG file as rows of red, green, blue, alpha
    // channels of 8 or 16 bits (depth); empty on failure.
    struct Stored
    {
        int width = 0;
        int height = 0;
        int depth = 0;
        std::vector<std::vector<png_byte>> rows;
        // Channel c of pixel (x, y), 0..255 or 0..65535.
        int channel(int x, int y, int c) const
        {
            const png_byte *p = rows[size_t(y)].data();
            return depth == 16 ? (p[(x * 4 + c) * 2] << 8 | p[(x * 4 + c) * 2 + 1]) : p[x * 4 + c];
        }
    };
    static Stored storedValues(const QString &path)
    {
        Stored stored;
        FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
        if (!file)
            return stored;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info || setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            std::fclose(file);
            return Stored();
        }
        png_init_io(png, file);
        png_read_info(png, info);
        png_set_expand(png); // palette, grey below 8 bits, tRNS: to channels
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        stored.width = int(png_get_image_width(png, info));
        stored.height = int(png_get_image_height(png, info));
        stored.depth = png_get_bit_depth(png, info);
        stored.rows.assign(size_t(stored.height),
                           std::vector<png_byte>(png_get_rowbytes(png, info)));
        std::vector<png_bytep> pointers;
        for (auto &row : stored.rows)
            pointers.push_back(row.data());
        png_read_image(png, pointers.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return stored;
    }

private slots:
    void initTestCase()
    {
        FreeImage_Initialise(FALSE);
        // The set is complete: a lost file would silently shrink the table.
        QCOMPARE(files().size(), 167);
    }
    void cleanupTestCase() { FreeImage_DeInitialise(); }

    void storedValues_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &name : files())
            QTest::newRow(qPrintable(name)) << name;
    }

    void storedValues()
    {
        QFETCH(QString, file);
        const QString path = dataDir() + QLatin1Char('/') + file;

        const Stored expected = storedValues(path);
        QVERIFY2(expected.width > 0 && expected.height > 0, qPrintable(file + ": libpng failed"));

        FreeImageConverter converter;
        converter.open(QUrl::fromLocalFile(path));
        QVERIFY2(converter.hasFormat(), qPrintable(file + " did not open"));
        const auto image = converter.getImage();
        QVERIFY(image && image->m_pixels.m_data);
        const int width = int(image->m_extent.right);
        const int height = int(image->m_extent.bottom);
        QCOMPARE(QSize(width, height), QSize(expected.width, expected.height));

        const bool sixteen = expected.depth == 16;
        const int tolerance = sixteen ? 1 : 0;
        int worst = 0;
        QString where;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const QColor got = pixelOf(*image, x, y);
                // 16-bit values scaled to 8 bits without rounding: the one
                // level of tolerance covers decoders that round.
                const auto want8 = [&](int c) {
                    const int v = expected.channel(x, y, c);
                    return sixteen ? v * 255 / 65535 : v;
                };
                const QColor want(want8(0), want8(1), want8(2), want8(3));
                const int d = std::max({std::abs(got.red() - want.red()),
                                        std::abs(got.green() - want.green()),
                                        std::abs(got.blue() - want.blue()),
                                        std::abs(got.alpha() - want.alpha())});
                if (d > worst) {
                    worst = d;
                    where = QStringLiteral("(%1, %2): got %3, want %4")
                                .arg(x)
                                .arg(y)
                                .arg(got.name(QColor::HexArgb), want.name(QColor::HexArgb));
                }
            }
        }
        QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("%1 differs by %2 levels at %3")
                                                    .arg(file)
                                                    .arg(worst)
                                                    .arg(where)));
    }
};

QTEST_GUILESS_MAIN(TestPngSuite)
#include "tst_pngsuite.moc"
