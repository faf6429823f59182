/*
 * Checks the format descriptors reported by the FreeImage still-image converter and the FFmpeg
 * movie converter against one fixed table of expected answers. kRows lists the still rows first
 * and the movie rows after, and allDescriptors joins the two converters' lists in that same order,
 * so descriptor i must match row i. Other tests check the writable subsets from supports(false),
 * the size of each converter's block, the jpg/jpeg split, that descriptors are fresh per call, and
 * that the installed FreeImage has each plugin. initTestCase must call FreeImage_Initialise before
 * any FreeImage query runs.
 */
#include "ffmpegconverter/ffmpegconverter.h"
#include "formats/freeimageconverter.h"
#include "formats/ifileformat.h"

#include <FreeImage.h>
#include <QtTest>

using namespace Tilewright;

namespace {

// One expected descriptor; className only names the data row. Still rows use FreeImage's FIF_
// values for format, while the movie rows use the plain integers 36 to 46.
struct Row
{
    const char *className;
    int format;
    const char *name;
    const char *extension;
    const char *filter;
    // Expected results of isMovie, canSave, supports32Bit and supports24Bit, in that order.
    bool movie, save, bits32, bits24;
};

// The expected answers of every descriptor, in the order the two converters
// return them.
const Row kRows[] = {
    {"PNG", FIF_PNG, "png", "png", "png ( *.png )", false, true, true, true},
    {"JPG", FIF_JPEG, "JPG", "jpg", "JPG ( *.jpg )", false, false, false, true},
    {"JPEG", FIF_JPEG, "JPEG", "jpeg", "JPEG ( *.jpeg )", false, true, false, true},
    {"TARGA", FIF_TARGA, "tga", "tga", "tga ( *.tga )", false, true, true, true},
    {"BMP", FIF_BMP, "Microsoft bitmap format", "bmp", "Microsoft bitmap format ( *.bmp )", false, true, false, true},
    {"CUT", FIF_CUT, "cut", "cut", "cut ( *.cut )", false, false, false, false},
    {"DDS", FIF_DDS, "dds", "dds", "dds ( *.dds )", false, false, false, false},
    {"EXR", FIF_EXR, "exr", "exr", "exr ( *.exr )", false, false, true, false},
    {"ICO", FIF_ICO, "Microsoft icon format", "ico", "Microsoft icon format ( *.ico )", false, false, false, true},
    {"LBM", FIF_LBM, "IFF/LBM", "lbm", "IFF/LBM ( *.lbm )", false, false, true, true},
    {"JNG", FIF_JNG, "JNG", "jng", "JNG ( *.jng )", false, false, false, true},
    {"KOALA", FIF_KOALA, "KOALA", "koala", "KOALA ( *.koala )", false, false, false, true},
    {"MNG", FIF_MNG, "MNG", "mng", "MNG ( *.mng )", false, false, true, true},
    {"PCD", FIF_PCD, "PCD", "pcd", "PCD ( *.pcd )", false, false, false, true},
    {"PCX", FIF_PCX, "PCX", "pcx", "PCX ( *.pcx )", false, false, false, true},
    {"PFM", FIF_PFM, "pfm", "pfm", "pfm ( *.pfm )", false, false, false, true},
    {"PICT", FIF_PICT, "pict", "pict", "pict ( *.pict )", false, false, false, true},
    {"PSD", FIF_PSD, "psd", "psd", "psd ( *.psd )", false, false, true, true},
    {"RAS", FIF_RAS, "ras", "ras", "ras ( *.ras )", false, false, false, false},
    {"SGI", FIF_SGI, "sgi", "sgi", "sgi ( *.sgi )", false, false, true, false},
    {"WBMP", FIF_WBMP, "wbmp", "wbmp", "wbmp ( *.wbmp )", false, false, false, false},
    {"WEBP", FIF_WEBP, "webp", "webp", "webp ( *.webp )", false, false, false, false},
    {"XBM", FIF_XBM, "xbm", "xbm", "xbm ( *.xbm )", false, false, false, false},
    {"XPM", FIF_XPM, "xpm", "xpm", "xpm ( *.xpm )", false, false, false, false},
    {"MF_GIF", 36, "gif", "gif", "gif ( *.gif )", true, true, true, true},
    {"MF_MP4", 37, "mp4", "mp4", "mp4 ( *.mp4 )", true, true, false, true},
    {"MF_APNG", 38, "apng", "apng", "apng ( *.apng )", true, true, true, false},
    {"MF_MOV", 39, "mov", "mov", "mov ( *.mov )", true, true, false, true},
    {"MF_M4V", 40, "m4v", "m4v", "m4v ( *.m4v )", true, true, false, true},
    {"MF_M4A", 41, "m4a", "m4a", "m4a ( *.m4a )", true, false, false, true},
    {"MF_AVI", 42, "avi", "avi", "avi ( *.avi )", true, true, false, true},
    {"MF_MPG", 43, "mpg", "mpg", "mpg ( *.mpg )", true, false, false, true},
    {"MF_MPG2", 44, "mpg2", "mpg2", "mpg2 ( *.mpg2 )", true, false, false, true},
    {"MF_MKV", 45, "mkv", "mkv", "mkv ( *.mkv )", true, false, false, true},
    {"MF_3GP", 46, "3gp", "3gp", "3gp ( *.3gp )", true, false, false, true},
};
// The first 24 rows come from FreeImageConverter; the remaining 11 (35 - 24) come from
// FFmpegConverter.
constexpr int kStillCount = 24;
// Derived from the array, so adding a row changes it; initTestCase pins it at 35, so that check
// and kStillCount must be updated together.
constexpr int kRowCount = int(sizeof(kRows) / sizeof(kRows[0]));

// Passes all through to both converters; with true this gives the full 35-entry list whose indices
// line up with kRows, because still formats are appended first.
std::vector<std::shared_ptr<IFileFormat>> allDescriptors(bool all)
{
    auto formats = FreeImageConverter().supports(all);
    const auto movies = FFmpegConverter().supports(all);
    formats.insert(formats.end(), movies.begin(), movies.end());
    return formats;
}

// Keeps the converters' order, so comparing against a QStringList checks order as well as
// membership.
QStringList extensions(const std::vector<std::shared_ptr<IFileFormat>> &formats)
{
    QStringList result;
    for (const auto &format : formats)
        result << format->getExtension();
    return result;
}

} // namespace

class TestSupported : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        FreeImage_Initialise(FALSE);
        // Catches a row added or removed by mistake, which would otherwise just add or drop a data
        // row silently.
        QCOMPARE(kRowCount, 35);
    }
    void cleanupTestCase() { FreeImage_DeInitialise(); }

    void descriptor_data()
    {
        QTest::addColumn<int>("row");
        // Each data row carries only an index; the table entry and the descriptor are both looked
        // up by it in descriptor().
        for (int i = 0; i < kRowCount; ++i)
            QTest::newRow(kRows[i].className) << i;
    }
    void descriptor()
    {
        QFETCH(int, row);
        const Row &expected = kRows[row];
        // The full list is rebuilt for every data row; the size check comes first so formats[row]
        // cannot go out of range.
        const auto formats = allDescriptors(true);
        QCOMPARE(int(formats.size()), kRowCount);
        const auto &format = formats[size_t(row)];
        QVERIFY(format);
        QCOMPARE(format->getFormat(), expected.format);
        QCOMPARE(format->getName(), QString::fromLatin1(expected.name));
        QCOMPARE(format->getExtension(), QString::fromLatin1(expected.extension));
        QCOMPARE(format->getFilter(), QString::fromLatin1(expected.filter));
        QCOMPARE(format->isMovie(), expected.movie);
        QCOMPARE(format->canSave(), expected.save);
        QCOMPARE(format->supports32Bit(), expected.bits32);
        QCOMPARE(format->supports24Bit(), expected.bits24);
        // No descriptor in either converter claims 16-, 8- or 1-bit output.
        QCOMPARE(format->supports16Bit(), false);
        QCOMPARE(format->supports8Bit(), false);
        QCOMPARE(format->supports1Bit(), false);
    }

    void saveableSubsets_data()
    {
        QTest::addColumn<bool>("movies");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("still images") << false << QStringList{"png", "jpeg", "tga", "bmp"};
        QTest::newRow("movies") << true
                                << QStringList{"gif", "mp4", "apng", "mov", "m4v", "avi"};
    }
    void saveableSubsets()
    {
        QFETCH(bool, movies);
        QFETCH(QStringList, expected);
        // With false each converter is expected to return only its writable formats: for stills
        // these are the four rows with save set (png, jpeg, tga, bmp), with jpg left out.
        const auto formats = movies ? FFmpegConverter().supports(false)
                                    : FreeImageConverter().supports(false);
        QCOMPARE(extensions(formats), expected);
        for (const auto &format : formats)
            QVERIFY(format->canSave());

        // The same descriptors, in the same order, as the canSave subset of
        // the full list.
        QStringList subset;
        // The range-for binds the returned vector, so the temporary lives for the whole loop.
        for (const auto &format : movies ? FFmpegConverter().supports(true)
                                         : FreeImageConverter().supports(true)) {
            if (format->canSave())
                subset << format->getExtension();
        }
        // Shows supports(false) equals filtering supports(true) by canSave, keeping the same
        // order.
        QCOMPARE(subset, expected);
    }

    void converterBlocks()
    {
        const auto still = FreeImageConverter().supports(true);
        const auto movies = FFmpegConverter().supports(true);
        // The movie converter supplies the other 11 descriptors, and neither block may contain a
        // descriptor of the other kind.
        QCOMPARE(int(still.size()), kStillCount);
        QCOMPARE(int(movies.size()), kRowCount - kStillCount);
        for (const auto &format : still)
            QVERIFY(!format->isMovie());
        QStringList movie32;
        for (const auto &format : movies) {
            QVERIFY(format->isMovie());
            if (format->supports32Bit())
                movie32 << format->getExtension();
        }
        // Of the 11 movie rows only gif and apng have bits32 set; mp4, mov and the rest are 24-bit
        // only.
        QCOMPARE(movie32, (QStringList{"gif", "apng"}));
    }

    void jpgReadsButOnlyJpegWrites()
    {
        const auto formats = FreeImageConverter().supports(true);
        // Returns the first descriptor with that extension, or an empty pointer so the QVERIFY
        // below fails instead of dereferencing null.
        const auto find = [&](const QString &ext) {
            for (const auto &format : formats)
                if (format->getExtension() == ext)
                    return format;
            return std::shared_ptr<IFileFormat>();
        };
        const auto jpg = find("jpg");
        const auto jpeg = find("jpeg");
        QVERIFY(jpg && jpeg);
        QCOMPARE(jpg->getFormat(), int(FIF_JPEG));
        QCOMPARE(jpeg->getFormat(), int(FIF_JPEG));
        // Both map to FIF_JPEG, so the format id alone does not tell whether a descriptor can
        // save; canSave does.
        QVERIFY(!jpg->canSave());
        QVERIFY(jpeg->canSave());
    }

    void eachCallMakesNewDescriptors()
    {
        FreeImageConverter converter;
        const auto first = converter.supports(true);
        const auto second = converter.supports(true);
        QCOMPARE(first.size(), second.size());
        for (size_t i = 0; i < first.size(); ++i) {
            // Two calls on one converter must yield distinct objects, and a use count of 1 means
            // the converter keeps no reference to the descriptors it hands out.
            QVERIFY(first[i].get() != second[i].get());
            QCOMPARE(first[i].use_count(), 1L);
        }
    }

    // The installed FreeImage must provide a reader for every still-image
    // type we offer, and a writer for the four we write: a build that lacks a
    // plugin fails here rather than in front of a user.
    void freeImageProvidesEveryStillFormat_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < kStillCount; ++i)
            QTest::newRow(kRows[i].className) << i;
    }
    void freeImageProvidesEveryStillFormat()
    {
        QFETCH(int, row);
        const auto formats = FreeImageConverter().supports(true);
        const auto &format = formats[size_t(row)];
        // Only the first kStillCount rows reach this point, so the id is a FreeImage format; the
        // movie ids are never passed to FreeImage.
        const auto fif = FREE_IMAGE_FORMAT(format->getFormat());
        QVERIFY2(FreeImage_IsPluginEnabled(fif) == TRUE,
                 qPrintable(format->getName() + " plugin is missing"));
        QVERIFY2(FreeImage_FIFSupportsReading(fif) == TRUE,
                 qPrintable(format->getName() + " cannot be read"));
        // Writing is only required where canSave is true, which for the still rows is png, jpeg,
        // tga and bmp.
        if (format->canSave()) {
            QVERIFY2(FreeImage_FIFSupportsWriting(fif) == TRUE,
                     qPrintable(format->getName() + " cannot be written"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSupported)
#include "tst_supported.moc"
