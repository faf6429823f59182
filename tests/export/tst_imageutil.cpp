/*
 * Runs ImageUtil's two exports end to end: processAsFiles writes one image per frame into a
 * folder, processAsSheet writes every frame into the cells of one image. Helpers write small
 * source pictures, build the request map the user interface would send, run an export, and read
 * the result back as ARGB32 through QImage. Errors are caught by spying on the controller's
 * postError signal and comparing records(...) with the expected strings. Each test takes a fresh
 * folder from newFolder inside one QTemporaryDir, so no test sees another test's output. Some
 * tests compare output byte for byte with what FreeImageConverter writes of the same pixels.
 */
#include "common/keyconstants.h"
#include "controller/tw.h"
#include "export/imageutil.h"
#include "formats/freeimageconverter.h"
#include "image/image.h"
#include "../common/errorrecords.h"
#include "../common/processio.h"
#include "../common/smalldisk.h"

#include <QImageWriter>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtMath>
#include <QtTest>

using namespace Tilewright;

// Export requests as the user interface sends them, written into real files
// through the real converter and read back with QImage.
namespace {

// A picture whose every pixel tells where it came from.
QImage codedImage(int width, int height)
{
    // Red is twice x and green twice y, masked to 8 bits, so for x and y under 128 a pixel gives
    // its source position back as red / 2 and green / 2. For example, pixel (3, 5) is rgba(6, 10,
    // 77, 255).
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 2) & 0xff, (y * 2) & 0xff, 77, 255));
    return image;
}

QImage solidImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Filled with one colour, so any pixel of a frame identifies which source it came from.
    image.fill(colour);
    return image;
}

// Indexed by frame number in colourModel, so that helper takes at most five frames.
const QRgb kColours[] = {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 255),
                         qRgba(255, 255, 0, 255), qRgba(0, 255, 255, 255)};

bool writeImage(const QString &path, const QImage &image, const QByteArray &format = "png")
{
    QImageWriter writer(path, format);
    // Returns false when the file cannot be written; most callers wrap this in QVERIFY.
    return writer.write(image);
}

QImage readImage(const QString &path)
{
    QImage image(path);
    // A null image is returned as it is. Any other image becomes ARGB32, so pixel() can be
    // compared directly with qRgba values.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

QVariantMap frameEntry(const QString &path, const QRect &clip, const QRect &trim)
{
    // Keys are the literal texts the user interface writes, and the source is a file URL, as the
    // export receives it.
    return {{QStringLiteral("version"), 1.0},
            {QStringLiteral("source"), QUrl::fromLocalFile(path).toString()},
            {QStringLiteral("imageSheetClippingRect"), clip},
            {QStringLiteral("imageTrimRect"), trim}};
}

QVariantMap exportRequest(const QVariantList &model, const QSize &cell, int columns,
                          const QSize &canvas)
{
    // The request exports the whole model, from 0 to its last index, as frames named f0.png,
    // f1.png and so on, at bit depth "32" with no padding. An empty model gives an end frame of
    // -1.
    return {{QStringLiteral("version"), 1.0},
            {QStringLiteral("Model"), model},
            {QStringLiteral("cellSize"), cell},
            {QStringLiteral("columns"), columns},
            {QStringLiteral("canvasSize"), canvas},
            {startFrameKey, 0},
            {endFrameKey, model.size() - 1},
            {frameNameKey, QStringLiteral("f")},
            {fileExtKey, QStringLiteral("png")},
            {bitDepthKey, QStringLiteral("32")},
            {sheetPaddingKey, QSize(0, 0)}};
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, sorted by name, so any stray temporary file left
    // by an export shows up in the comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The entries of folder that an export of the request could have made
// there: its frame files (by the last part of the frame name), a sheet, the
// folder "out" and Qt's temporary files. The root folder is compared by
// these names only, since other programs may write there meanwhile.
QStringList exportNamesIn(const QString &folder, const QVariantMap &request)
{
    // QFileInfo::fileName keeps only what follows the last slash, so a frame name of "../x" is
    // matched as "x" and "a/b" as "b".
    const QString frameName = QFileInfo(request.value(Tilewright::frameNameKey).toString()).fileName();
    // The name is escaped so that its characters match literally. With frame name "f" this matches
    // "f0.png" but not "g0.png".
    const QRegularExpression names(QStringLiteral("^(?:qt_temp\\..*|sheet.*|out|%1\\d+\\..*)$")
                                       .arg(QRegularExpression::escape(frameName)));
    return entries(folder).filter(names);
}

} // namespace

class TestImageUtil : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole test object; QTemporaryDir removes it with its contents
    // when the object is destroyed.
    QTemporaryDir m_dir;
    // Makes every folder name unique: repeated calls give "out1", "out2" and so on, even across
    // rows of one test.
    int m_serial = 0;

    // A fresh folder inside the test's temporary folder.
    QString newFolder(const QString &name)
    {
        // The result of mkpath is not checked; a folder that cannot be made shows up later as a
        // failed write or a missing file.
        const QString path = m_dir.filePath(name + QString::number(++m_serial));
        QDir().mkpath(path);
        return path;
    }

    // Five 4 x 4 frames of distinct solid colours.
    QVariantList colourModel(const QString &folder, int count = 5)
    {
        QVariantList model;
        for (int i = 0; i < count; ++i) {
            const QString path = folder + QStringLiteral("/c%1.png").arg(i);
            // The write is not checked here; a missing source would appear as a load error record
            // in the test that uses it.
            writeImage(path, solidImage(4, 4, kColours[i]));
            model << frameEntry(path, QRect(0, 0, 4, 4), QRect(0, 0, 4, 4));
        }
        return model;
    }

    // For "files" the target is handed over as a folder URL; for any other mode it is the sheet's
    // path as a plain string.
    static void exportAs(const QString &mode, const QVariant &request, const QString &target)
    {
        ImageUtil util;
        // processAsFiles takes its folder as a URL, processAsSheet takes a file path.
        if (mode == QLatin1String("files"))
            util.processAsFiles(request, QUrl::fromLocalFile(target));
        else
            util.processAsSheet(request, target);
    }

    // One row per export, for tests that run the same checks on both.
    static void addModeRows()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("files") << "files";
        QTest::newRow("sheet") << "sheet";
    }

    // Where an export of that mode writes into the folder out: the folder
    // itself for frame files, out/sheet.png for a sheet.
    static QString targetIn(const QString &mode, const QString &out)
    {
        // One test body can serve both modes by building its target from this helper.
        return mode == QLatin1String("files") ? out : out + QStringLiteral("/sheet.png");
    }

    // Exports into the folder out and reads back the first frame file, or
    // the sheet.
    static QImage exportFirst(const QString &mode, const QVariant &request, const QString &out)
    {
        exportAs(mode, request, targetIn(mode, out));
        // Frame files are numbered from 0, so the first one written is always f0.png, whatever the
        // start frame.
        return readImage(mode == QLatin1String("files") ? out + QStringLiteral("/f0.png")
                                                        : targetIn(mode, out));
    }

    // Pixel (1, 1) of each of the first count frames of 4 x 4 cells written
    // into out: of f0.png, f1.png, ... or of the cells of a one-row sheet.
    static QList<QRgb> framePixels(const QString &mode, const QString &out, int count)
    {
        QList<QRgb> pixels;
        // A null sheet marks files mode; each frame is then read from its own file.
        const QImage sheet = mode == QLatin1String("files") ? QImage() : readImage(targetIn(mode, out));
        for (int n = 0; n < count; ++n)
            pixels << (sheet.isNull() ? readImage(out + QStringLiteral("/f%1.png").arg(n)) : sheet)
                          .pixel(sheet.isNull() ? 1 : n * 4 + 1, 1);
        return pixels;
    }

private slots:
    void initTestCase()
    {
        if (QFileInfo(QDir::tempPath()).isDir()) // else only noTemporaryStorage runs
            QVERIFY(m_dir.isValid());
        getTW(); // the controller is made on this thread
    }

    // Where a frame's cut lands in a frame file or a one-cell sheet, and
    // which part of its source it shows.
    void placement_data()
    {
        // Each row places one frame in a cell of the given size. placed is where the frame lands,
        // in top-down output coordinates, and sourceOrigin is the source pixel shown at its
        // top-left.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("sourceSize");
        QTest::addColumn<QRect>("clip");
        QTest::addColumn<QRect>("trim");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<QRect>("placed");      // top-down, in the output
        QTest::addColumn<QPoint>("sourceOrigin"); // source pixel at placed's top-left

        // For "5x5 in 10x10", dx = 10 / 2 - 5 / 2 = 3 and dy = 3. A sheet cell puts the frame at
        // row dy = 3, a frame file at 10 - 3 - 5 = 2.
        for (const QString &mode : {QStringLiteral("files"), QStringLiteral("sheet")}) {
            // A frame file keeps dy rows below the cut, a sheet cell keeps
            // them above it: one row apart when the heights differ by an odd
            // number.
            const bool file = mode == QLatin1String("files");
            const QByteArray m = mode.toLatin1() + ": ";
            QTest::newRow(m + "5x5 in 10x10")
                << mode << QSize(5, 5) << QRect(0, 0, 5, 5) << QRect(0, 0, 5, 5) << QSize(10, 10)
                << QRect(3, file ? 2 : 3, 5, 5) << QPoint(0, 0);
            QTest::newRow(m + "even cell, odd size")
                << mode << QSize(3, 3) << QRect(0, 0, 3, 3) << QRect(0, 0, 3, 3) << QSize(10, 10)
                << QRect(4, file ? 3 : 4, 3, 3) << QPoint(0, 0);
            // A frame larger than the cell is cut to it around its middle: (15 - 10) / 2 = 2
            // columns and rows are skipped, so source pixel (2, 2) lands at (0, 0).
            QTest::newRow(m + "15x15 in 10x10 shows its middle")
                << mode << QSize(15, 15) << QRect(0, 0, 15, 15) << QRect(0, 0, 15, 15)
                << QSize(10, 10) << QRect(0, 0, 10, 10) << QPoint(2, 2);
            QTest::newRow(m + "15 wide, 5 high in 10x10")
                << mode << QSize(15, 5) << QRect(0, 0, 15, 5) << QRect(0, 0, 15, 5)
                << QSize(10, 10) << QRect(0, file ? 2 : 3, 10, 5) << QPoint(2, 0);
            QTest::newRow(m + "trim equal to clip uses clip")
                << mode << QSize(8, 8) << QRect(0, 0, 8, 8) << QRect(0, 0, 8, 8) << QSize(8, 8)
                << QRect(0, 0, 8, 8) << QPoint(0, 0);
            // With a valid trim smaller than the clip, only the trim's size is placed. Here the
            // 4-pixel-wide trim is centred at x = 8 / 2 - 4 / 2 = 2 and shows its source from
            // column 2.
            QTest::newRow(m + "trim narrower in width only")
                << mode << QSize(8, 8) << QRect(0, 0, 8, 8) << QRect(2, 0, 4, 8) << QSize(8, 8)
                << QRect(2, 0, 4, 8) << QPoint(2, 0);
            // A 3-row trim in an 8-row cell gives dy = 4 - 1 = 3: row 3 in a sheet cell, and 8 - 3
            // - 3 = 2 in a frame file.
            QTest::newRow(m + "trim lower in height only")
                << mode << QSize(8, 8) << QRect(0, 0, 8, 8) << QRect(0, 2, 8, 3) << QSize(8, 8)
                << QRect(0, file ? 2 : 3, 8, 3) << QPoint(0, 2);
            // A rectangle from (5, 1) to (2, 6) has a negative width and is invalid, so the clip
            // is used instead.
            QTest::newRow(m + "invalid trim uses clip")
                << mode << QSize(8, 8) << QRect(0, 0, 8, 8)
                << QRect(QPoint(5, 1), QPoint(2, 6)) << QSize(8, 8) << QRect(0, 0, 8, 8)
                << QPoint(0, 0);
            // A null trim also falls back to the clip. The clip starts at (1, 1), so that source
            // pixel lands at the cell's top-left.
            QTest::newRow(m + "null trim uses clip")
                << mode << QSize(8, 8) << QRect(1, 1, 6, 6) << QRect() << QSize(6, 6)
                << QRect(0, 0, 6, 6) << QPoint(1, 1);
            // The clip starts halfway across a 128-pixel source, so the cut has to be taken from
            // the clip's own x and not from 0.
            QTest::newRow(m + "frame sliced at x = 64")
                << mode << QSize(128, 32) << QRect(64, 0, 64, 32) << QRect(64, 0, 64, 32)
                << QSize(64, 32) << QRect(0, 0, 64, 32) << QPoint(64, 0);
        }
    }

    void placement()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, sourceSize);
        QFETCH(QRect, clip);
        QFETCH(QRect, trim);
        QFETCH(QSize, cell);
        QFETCH(QRect, placed);
        QFETCH(QPoint, sourceOrigin);

        const QString folder = newFolder(QStringLiteral("placement"));
        const QString sourcePath = folder + QStringLiteral("/source.png");
        const QImage source = codedImage(sourceSize.width(), sourceSize.height());
        QVERIFY(writeImage(sourcePath, source));
        const QVariantMap request =
            exportRequest({frameEntry(sourcePath, clip, trim)}, cell, 1, cell);

        // The spy is made before the export, so every record posted during it is caught.
        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QImage result = exportFirst(mode, request, newFolder(QStringLiteral("out")));
        // records(errors) gives the caught records as strings; an empty list means the export
        // posted nothing.
        QCOMPARE(records(errors), QStringList());
        QCOMPARE(result.size(), cell);
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                const QRgb got = result.pixel(x, y);
                // Inside placed, each pixel must be the source pixel it maps to; everywhere else
                // the cell must be fully transparent.
                if (placed.contains(x, y)) {
                    // For "5x5 in 10x10" in files mode, output pixel (3, 2) maps to (0, 0) + (3,
                    // 2) - (3, 2), which is source pixel (0, 0).
                    const QPoint from = sourceOrigin + QPoint(x, y) - placed.topLeft();
                    if (got != source.pixel(from))
                        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not source %4,%5")
                                             .arg(x).arg(y).arg(got, 8, 16)
                                             .arg(from.x()).arg(from.y())));
                } else if (qAlpha(got) != 0) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not transparent").arg(x).arg(y)));
                }
            }
        }
    }

    // Slices with fractional edges, as the slice dialog makes them: each
    // trim as large as its clip at (0, 0). Every frame is cut from its own
    // clip, in the whole pixels its edges round to, however the trim rounds.
    void fractionalSlices_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("sourceSize");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        for (const QString &mode : {QStringLiteral("files"), QStringLiteral("sheet")}) {
            const QByteArray m = mode.toLatin1() + ": ";
            QTest::newRow(m + "3 columns of 100") << mode << QSize(100, 4) << 1 << 3;
            QTest::newRow(m + "6 columns of 100") << mode << QSize(100, 4) << 1 << 6;
            QTest::newRow(m + "7 rows of 100") << mode << QSize(4, 100) << 7 << 1;
        }
    }

    void fractionalSlices()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, sourceSize);
        QFETCH(int, rows);
        QFETCH(int, columns);

        const QString folder = newFolder(QStringLiteral("fractional"));
        const QString sourcePath = folder + QStringLiteral("/sheet.png");
        QVERIFY(writeImage(sourcePath, codedImage(sourceSize.width(), sourceSize.height())));
        // Three columns over 100 pixels are 33.33 pixels each, so the clips have fractional edges.
        // Cells are rounded up with qCeil, to 34 pixels wide.
        const qreal width = qreal(sourceSize.width()) / columns;
        const qreal height = qreal(sourceSize.height()) / rows;
        QVariantList model;
        QList<QRect> clips;
        for (int k = 0; k < rows * columns; ++k) {
            const QRectF clip((k % columns) * width, (k / columns) * height, width, height);
            QVariantMap entry = frameEntry(sourcePath, QRect(), QRect());
            // QRectF values replace the integer rectangles that frameEntry put in, as the slice
            // dialog sends them.
            entry.insert(QStringLiteral("imageSheetClippingRect"), clip);
            entry.insert(QStringLiteral("imageTrimRect"), QRectF(0, 0, width, height));
            model << entry;
            // The expected cut is the clip rounded by QRectF::toRect, whatever the trim rounds to.
            clips << clip.toRect();
        }
        // For 7 rows of 100, each row is 14.29 pixels high and the cell 15; for 6 columns, 16.67
        // wide and the cell 17.
        const QSize cell(qCeil(width), qCeil(height));
        const QVariantMap request = exportRequest(model, cell, columns,
                                                  QSize(columns * cell.width(), rows * cell.height()));

        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QString out = newFolder(QStringLiteral("out"));
        exportAs(mode, request, targetIn(mode, out));
        QCOMPARE(records(errors), QStringList());
        const QImage sheet = mode == QLatin1String("files") ? QImage() : readImage(targetIn(mode, out));
        for (int k = 0; k < clips.size(); ++k) {
            const QImage frame = sheet.isNull()
                    ? readImage(out + QStringLiteral("/f%1.png").arg(k))
                    : sheet.copy(QRect(QPoint((k % columns) * cell.width(), (k / columns) * cell.height()),
                                       cell));
            QCOMPARE(frame.size(), cell);
            // The source pixels the frame shows (the image codes x and y).
            QRect shown;
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    const QRgb pixel = frame.pixel(x, y);
                    if (qAlpha(pixel) != 0)
                        shown |= QRect(qRed(pixel) / 2, qGreen(pixel) / 2, 1, 1);
                }
            }
            // A box equal to the rounded clip means the frame shows no pixel from a neighbouring
            // slice and loses none of its own.
            QCOMPARE(shown, clips.at(k));
        }
    }

    // The frame files and the sheet of one document place every frame at
    // the same column and, centred from the top in a sheet cell and from the
    // bottom in a frame file, at the same row when the cell and the frame
    // differ by an even height and one row higher in the file when odd.
    void filesAndSheetCells()
    {
        const QString folder = newFolder(QStringLiteral("agree"));
        // A mix of odd and even heights in a cell 8 high, so rows with both odd and even
        // differences are checked.
        const QList<QSize> sizes = {QSize(5, 3), QSize(7, 5), QSize(4, 4), QSize(6, 2), QSize(9, 7)};
        const QSize cell(10, 8);
        QVariantList model;
        for (int i = 0; i < sizes.size(); ++i) {
            const QString path = folder + QStringLiteral("/s%1.png").arg(i);
            QVERIFY(writeImage(path, solidImage(sizes[i].width(), sizes[i].height(), kColours[i])));
            const QRect whole(QPoint(0, 0), sizes[i]);
            model << frameEntry(path, whole, whole);
        }
        const int columns = 2;
        // Five frames in two columns need three rows of cells.
        const QSize canvas(columns * cell.width(), 3 * cell.height());
        const QVariantMap request = exportRequest(model, cell, columns, canvas);

        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QString files = newFolder(QStringLiteral("files"));
        const QString sheets = newFolder(QStringLiteral("sheet"));
        exportAs(QStringLiteral("files"), request, files);
        exportAs(QStringLiteral("sheet"), request, targetIn(QStringLiteral("sheet"), sheets));
        QCOMPARE(records(errors), QStringList());
        const QImage sheet = readImage(targetIn(QStringLiteral("sheet"), sheets));
        QCOMPARE(sheet.size(), canvas);
        for (int i = 0; i < sizes.size(); ++i) {
            const QImage file = readImage(files + QStringLiteral("/f%1.png").arg(i));
            QCOMPARE(file.size(), cell);
            const QImage inSheet = sheet.copy(QRect(QPoint((i % columns) * cell.width(),
                                                           (i / columns) * cell.height()), cell));
            // Same centring as the export: for a 5 x 3 frame, dx = 5 - 2 = 3 and dy = 4 - 1 = 3.
            const int dx = cell.width() / 2 - sizes[i].width() / 2;
            const int dy = cell.height() / 2 - sizes[i].height() / 2;
            // The frame file counts dy from the bottom. For 5 x 3, its top is 8 - 3 - 3 = 2, while
            // the sheet cell's top is 3; the difference of 8 - 3 = 5 is odd, so the two are one
            // row apart.
            const QRect inFile(QPoint(dx, cell.height() - dy - sizes[i].height()), sizes[i]);
            const QRect inCell(QPoint(dx, dy), sizes[i]);
            // The frame's pixels must be the same in both outputs, wherever each places them.
            QCOMPARE(file.copy(inFile), inSheet.copy(inCell));
            QCOMPARE(qAlpha(file.pixel(inFile.topLeft() - QPoint(0, 1))), 0);
            QCOMPARE(qAlpha(file.pixel(inFile.bottomLeft() + QPoint(0, 1))), 0);
            // The tops match exactly when the cell height minus the frame height is even. For 4 x
            // 4, dy = 2 and the file's top is 8 - 2 - 4 = 2, the same as the cell's.
            QCOMPARE(inFile.top() == inCell.top(), (cell.height() - sizes[i].height()) % 2 == 0);
        }
    }

    void filesNaming()
    {
        const QString folder = newFolder(QStringLiteral("naming"));
        // Five frames in five columns of 4 x 4 cells, so the canvas is 20 x 4.
        QVariantMap request = exportRequest(colourModel(folder), QSize(4, 4), 5, QSize(20, 4));
        request[startFrameKey] = 2;
        request[endFrameKey] = 4;

        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QString out = newFolder(QStringLiteral("out"));
        exportAs(QStringLiteral("files"), request, out);
        QCOMPARE(records(errors), QStringList());
        // Frames 2 to 4 are written as f0 to f2: file numbers count the exported frames from 0,
        // not their indices in the model.
        QCOMPARE(entries(out), QStringList({"f0.png", "f1.png", "f2.png"}));
        for (int n = 0; n < 3; ++n)
            QCOMPARE(readImage(out + QStringLiteral("/f%1.png").arg(n)).pixel(1, 1), kColours[2 + n]);
    }

    // A 3-column sheet with padding: frames fill the cells row by row from
    // the top-left, whatever the index of the first exported frame.
    void sheetLayout_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Each entry is a colour index for one cell, in row-major order.
        QTest::addColumn<QList<int>>("cells"); // colour per cell, -1 for an empty one

        QTest::newRow("all five") << 0 << 4 << QList<int>{0, 1, 2, 3, 4, -1};
        // Starting at frame 2 still fills from the first cell, so the first row holds colours 2, 3
        // and 4 and the second row stays empty.
        QTest::newRow("start 2 goes top-left") << 2 << 4 << QList<int>{2, 3, 4, -1, -1, -1};
    }

    void sheetLayout()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QList<int>, cells);

        const QString folder = newFolder(QStringLiteral("layout"));
        QVariantMap request = exportRequest(colourModel(folder), QSize(4, 4), 3, QSize(12, 8));
        request[startFrameKey] = start;
        request[endFrameKey] = end;
        // A padding of 2 by 3 is added to the 12 x 8 canvas, so the sheet is 14 x 11.
        request[sheetPaddingKey] = QSize(2, 3);

        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QString sheetPath = newFolder(QStringLiteral("out")) + QStringLiteral("/sheet.png");
        exportAs(QStringLiteral("sheet"), request, sheetPath);
        QCOMPARE(records(errors), QStringList());

        const QImage sheet = readImage(sheetPath);
        QCOMPARE(sheet.size(), QSize(14, 11));
        for (int c = 0; c < cells.size(); ++c) {
            // Three columns of 4 x 4 cells; cell c is at column c % 3 and row c / 3, with no
            // padding between cells.
            const QRect cell((c % 3) * 4, (c / 3) * 4, 4, 4);
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QRgb got = sheet.pixel(x, y);
                    if (cells[c] < 0)
                        QCOMPARE(qAlpha(got), 0);
                    else
                        QCOMPARE(got, kColours[cells[c]]);
                }
        }
        // The padding at the right and the bottom stays transparent.
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 14; ++x)
                if (x >= 12 || y >= 8)
                    QCOMPARE(qAlpha(sheet.pixel(x, y)), 0);
    }

    void bitDepths_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariant>("bitdepth");
        // When true, the source is written as an 8-bit palette PNG instead of ARGB32.
        QTest::addColumn<bool>("palette");

        for (const QString &mode : {QStringLiteral("files"), QStringLiteral("sheet")}) {
            const QByteArray m = mode.toLatin1() + ": ";
            QTest::newRow(m + "24") << mode << QVariant(QStringLiteral("24")) << false;
            QTest::newRow(m + "32") << mode << QVariant(QStringLiteral("32")) << false;
            // The bit depth is given as a number instead of the string the interface sends; both
            // must be accepted.
            QTest::newRow(m + "32 as a number") << mode << QVariant(32) << false;
            QTest::newRow(m + "palette source at 32") << mode << QVariant(QStringLiteral("32")) << true;
            QTest::newRow(m + "palette source at 24") << mode << QVariant(QStringLiteral("24")) << true;
        }
    }

    void bitDepths()
    {
        QFETCH(QString, mode);
        QFETCH(QVariant, bitdepth);
        QFETCH(bool, palette);

        const QString folder = newFolder(QStringLiteral("depth"));
        const QString sourcePath = folder + QStringLiteral("/source.png");
        QImage source(4, 2, QImage::Format_ARGB32);
        source.fill(qRgba(10, 20, 30, 255));
        source.setPixel(1, 0, qRgba(200, 100, 50, 255));
        source.setPixel(2, 1, qRgba(0, 128, 255, 255));
        if (palette) {
            QImage indexed(4, 2, QImage::Format_Indexed8);
            indexed.setColorTable({qRgba(10, 20, 30, 255), qRgba(200, 100, 50, 255),
                                   qRgba(0, 128, 255, 255)});
            indexed.fill(0);
            indexed.setPixel(1, 0, 1);
            indexed.setPixel(2, 1, 2);
            source = indexed;
        }
        QVERIFY(writeImage(sourcePath, source));
        // Checked through QImage, so the palette rows really load a paletted source and do not
        // silently test ARGB32.
        if (palette) // the source really is a palette file
            QCOMPARE(QImage(sourcePath).format(), QImage::Format_Indexed8);

        QVariantMap request = exportRequest({frameEntry(sourcePath, QRect(0, 0, 4, 2),
                                                        QRect(0, 0, 4, 2))},
                                            QSize(4, 2), 1, QSize(4, 2));
        request[bitDepthKey] = bitdepth;

        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QImage result = exportFirst(mode, request, newFolder(QStringLiteral("out")));
        QCOMPARE(records(errors), QStringList());
        QCOMPARE(result.size(), QSize(4, 2));
        // The palette source is expanded to ARGB32 so it can be compared pixel by pixel with the
        // export.
        const QImage expected = source.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                QCOMPARE(QColor(result.pixel(x, y)), QColor(expected.pixel(x, y)));
    }

    void sheetExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");

        // A name without a suffix gets ".png" appended, and so does "framesPNG", which has no dot.
        QTest::newRow("frames") << "frames" << "frames.png";
        // A ".PNG" suffix in upper case is kept as it is, with nothing appended.
        QTest::newRow("frames.PNG") << "frames.PNG" << "frames.PNG";
        QTest::newRow("framesPNG") << "framesPNG" << "framesPNG.png";
        // The last suffix is "bak", which is not png, so ".png" is appended after it.
        QTest::newRow("frames.png.bak") << "frames.png.bak" << "frames.png.bak.png";
    }

    void sheetExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);

        const QString folder = newFolder(QStringLiteral("ext"));
        QVariantMap request = exportRequest(colourModel(folder, 1), QSize(4, 4), 1, QSize(4, 4));
        const QString out = newFolder(QStringLiteral("out"));
        // An absolute path built from the test's folder, since relative names are refused (see
        // refusals_data).
        request[QStringLiteral("exportFileName")] = out + QLatin1Char('/') + name;

        QSignalSpy errors(getTW(), &V1::TW::postError);
        ImageUtil util;
        util.processAsSheet(request); // "exportFileName" stands in for the dialog
        QCOMPARE(records(errors), QStringList());
        // Exactly one file appears in out, under the expected name.
        QCOMPARE(entries(out), QStringList{written});
        QCOMPARE(readImage(out + QLatin1Char('/') + written).pixel(0, 0), kColours[0]);
    }

    // Every refusal: its exact records, nothing written, nothing in "/".
    void refusals_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariantMap>("changes");
        // When false, processAsFiles gets no folder and has to read it from "saveFolderPath".
        QTest::addColumn<bool>("folderArgument"); // files: pass the folder, else "saveFolderPath"
        // Each expected string is a title, a "|" and then the message text.
        QTest::addColumn<QStringList>("expected"); // "%1" is the output folder's path

        const QString files = QStringLiteral("files");
        const QString sheet = QStringLiteral("sheet");
        const QString depth = QStringLiteral("Unsupported Save Bit Depth|");
        const QString folder = QStringLiteral("Save Error Invalid Folder|Could not save to folder ");
        const QString name = QStringLiteral("Save Error Invalid Frame Name|Could not save with frame name ");
        const QString nothing = QStringLiteral("Nothing To Export|No frames from ");
        const QString size = QStringLiteral("Unsupported Sheet Size|Could not save with sheet size ");
        const QString columns = QStringLiteral("Unsupported Sheet Columns|Could not save with columns ");

        QTest::newRow("files: depth 16") << files << QVariantMap{{bitDepthKey, "16"}} << true
                                         << QStringList{depth + "Could not save %1 with bit depth 16"};
        QTest::newRow("files: depth not a number")
            << files << QVariantMap{{bitDepthKey, "deep"}} << true
            << QStringList{depth + "Could not save %1 with bit depth 0"};
        // Bit depth and folder are both bad, but only the bit depth is reported, with an empty
        // folder in the text, so the bit depth is checked first.
        QTest::newRow("files: depth before folder")
            << files << QVariantMap{{bitDepthKey, "16"}, {saveFolderPathKey, "out"}} << false
            << QStringList{depth + "Could not save  with bit depth 16"};
        QTest::newRow("files: empty folder") << files << QVariantMap{{saveFolderPathKey, ""}}
                                             << false << QStringList{folder};
        QTest::newRow("files: relative folder") << files << QVariantMap{{saveFolderPathKey, "out"}}
                                                << false << QStringList{folder + "out"};
        QTest::newRow("files: http folder")
            << files << QVariantMap{{saveFolderPathKey, "http://localhost/out"}} << false
            << QStringList{folder + "http://localhost/out"};
        QTest::newRow("files: prefix ../x") << files << QVariantMap{{frameNameKey, "../x"}} << true
                                            << QStringList{name + "../x"};
        QTest::newRow("files: prefix a/b") << files << QVariantMap{{frameNameKey, "a/b"}} << true
                                           << QStringList{name + "a/b"};
        const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("files: prefix with NUL") << files << QVariantMap{{frameNameKey, withNul}}
                                                << true << QStringList{name + withNul};
        QTest::newRow("files: start 3, end 1")
            << files << QVariantMap{{startFrameKey, 3}, {endFrameKey, 1}} << true
            << QStringList{nothing + "3 to 1"};
        QTest::newRow("files: end -1") << files << QVariantMap{{endFrameKey, -1}} << true
                                       << QStringList{nothing + "0 to -1"};
        // An empty model with end 0 still covers no frame, so it is refused as nothing to export.
        QTest::newRow("files: no frames")
            << files << QVariantMap{{"Model", QVariantList()}, {endFrameKey, 0}} << true
            << QStringList{nothing + "0 to 0"};

        const QString extension = QStringLiteral("Save Error Invalid File Extension|Could not save with file extension ");
        QTest::newRow("files: extension png/../x") << files << QVariantMap{{fileExtKey, "png/../x"}} << true
                                                   << QStringList{extension + "png/../x"};
        QTest::newRow("files: extension a/b") << files << QVariantMap{{fileExtKey, "a/b"}} << true
                                              << QStringList{extension + "a/b"};
        const QString cell = QStringLiteral("Unsupported Cell Size|Could not save with cell size ");
        // 65542 is wider than 65535, so the cell is refused; so are a negative or zero side.
        QTest::newRow("files: cell 65542x6") << files << QVariantMap{{"cellSize", QSize(65542, 6)}}
                                             << true << QStringList{cell + "65542x6"};
        QTest::newRow("files: cell -1x6") << files << QVariantMap{{"cellSize", QSize(-1, 6)}} << true
                                          << QStringList{cell + "-1x6"};
        QTest::newRow("files: cell 6x0") << files << QVariantMap{{"cellSize", QSize(6, 0)}} << true
                                         << QStringList{cell + "6x0"};
        // A missing cell size is read as an invalid QSize, which prints as -1x-1.
        QTest::newRow("files: cell missing") << files << QVariantMap{{"cellSize", QVariant()}} << true
                                             << QStringList{cell + "-1x-1"};
        // Both sides are under 65535, yet this cell is still refused as too large.
        QTest::newRow("files: cell 40000x40000") << files << QVariantMap{{"cellSize", QSize(40000, 40000)}}
                                                 << true << QStringList{cell + "40000x40000"};

        QTest::newRow("sheet: relative exportFileName")
            << sheet << QVariantMap{{"exportFileName", "sheet.png"}} << true
            << QStringList{"Save Error Invalid File Name|Could not save to file sheet.png"};
        QTest::newRow("sheet: exportFileName ../sheet")
            << sheet << QVariantMap{{"exportFileName", "../sheet"}} << true
            << QStringList{"Save Error Invalid File Name|Could not save to file ../sheet"};
        QTest::newRow("sheet: depth 16") << sheet << QVariantMap{{bitDepthKey, "16"}} << true
                                         << QStringList{depth + "Could not save with bit depth 16"};
        // Bit depth and columns are both bad; only the bit depth is reported.
        QTest::newRow("sheet: depth before columns")
            << sheet << QVariantMap{{bitDepthKey, "16"}, {"columns", 0}} << true
            << QStringList{depth + "Could not save with bit depth 16"};
        QTest::newRow("sheet: columns 0") << sheet << QVariantMap{{"columns", 0}} << true
                                          << QStringList{columns + "0"};
        QTest::newRow("sheet: columns -2") << sheet << QVariantMap{{"columns", -2}} << true
                                           << QStringList{columns + "-2"};
        QTest::newRow("sheet: start 3, end 1")
            << sheet << QVariantMap{{startFrameKey, 3}, {endFrameKey, 1}} << true
            << QStringList{nothing + "3 to 1"};
        QTest::newRow("sheet: end -1") << sheet << QVariantMap{{endFrameKey, -1}} << true
                                       << QStringList{nothing + "0 to -1"};
        QTest::newRow("sheet: 70000-wide canvas")
            << sheet << QVariantMap{{"canvasSize", QSize(70000, 10)}} << true
            << QStringList{size + "70000x10"};
        QTest::newRow("sheet: padding past 65535")
            << sheet << QVariantMap{{"canvasSize", QSize(65000, 4)}, {sheetPaddingKey, QSize(600, 0)}}
            << true << QStringList{size + "65600x4"};
        // Each side is under 65535, yet a 40000 x 40000 sheet is still refused.
        QTest::newRow("sheet: 40000 x 40000 pixels")
            << sheet << QVariantMap{{"canvasSize", QSize(40000, 40000)}} << true
            << QStringList{size + "40000x40000"};
        QTest::newRow("sheet: empty canvas")
            << sheet << QVariantMap{{"canvasSize", QSize(0, 0)}} << true << QStringList{size + "0x0"};
        // Both the size and the range are bad, and only the range is reported, so the range is
        // checked before the size.
        QTest::newRow("sheet: range before size")
            << sheet << QVariantMap{{"canvasSize", QSize(70000, 10)}, {endFrameKey, -1}} << true
            << QStringList{nothing + "0 to -1"};
    }

    void refusals()
    {
        QFETCH(QString, mode);
        QFETCH(QVariantMap, changes);
        QFETCH(bool, folderArgument);
        QFETCH(QStringList, expected);

        const QString folder = newFolder(QStringLiteral("refused"));
        // Three frames fill a 3-column canvas exactly, so a row's changes are the only thing wrong
        // with its request.
        QVariantMap request = exportRequest(colourModel(folder, 3), QSize(4, 4), 3, QSize(12, 4));
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            request[it.key()] = it.value();

        const QString out = newFolder(QStringLiteral("out"));
        for (QString &record : expected)
            record.replace(QLatin1String("%1"), QDir::toNativeSeparators(out));
        // The root folder and the working folder are listed before and after, so a refused request
        // that would have resolved a name such as "../x" elsewhere is seen to write nothing there
        // either.
        const QStringList rootBefore = exportNamesIn(QStringLiteral("/"), request);
        const QStringList workBefore = entries(QDir::currentPath());

        QSignalSpy errors(getTW(), &V1::TW::postError);
        ImageUtil util;
        if (mode == QLatin1String("files")) {
            if (folderArgument)
                util.processAsFiles(request, QUrl::fromLocalFile(out));
            else
                util.processAsFiles(request);
        } else {
            util.processAsSheet(request, out + QStringLiteral("/sheet.png"));
        }
        QCOMPARE(records(errors), expected);
        QCOMPARE(entries(out), QStringList());
        QCOMPARE(exportNamesIn(QStringLiteral("/"), request), rootBefore);
        QCOMPARE(entries(QDir::currentPath()), workBefore);
    }

    // A folder that does not exist: one record for the export, not one per
    // frame.
    void missingFolder()
    {
        const QString folder = newFolder(QStringLiteral("missing"));
        const QVariantMap request = exportRequest(colourModel(folder, 5), QSize(4, 4), 5, QSize(20, 4));
        const QString out = newFolder(QStringLiteral("out"));
        const QString missing = out + QStringLiteral("/no/such/folder");

        QSignalSpy errors(getTW(), &V1::TW::postError);
        ImageUtil().processAsFiles(request, QUrl::fromLocalFile(missing));
        QCOMPARE(records(errors), QStringList{"Save Error Invalid Folder|Could not save to folder "
                                              + QUrl::fromLocalFile(missing).toString()});
        // Nothing is made in out either, not even the missing subfolders.
        QCOMPARE(entries(out), QStringList());
    }

    // A source of 1 GiB (sparse) that is no picture costs both exports its
    // first bytes, not its size: the frame's record is the one it always
    // had, and neither a read of the whole file nor storage of its size
    // (once made to tell a full temporary folder from a bad file) is had.
    void largeSourceThatIsNoPicture_data() { addModeRows(); }
    void largeSourceThatIsNoPicture()
    {
        QFETCH(QString, mode);
        const QString folder = newFolder(QStringLiteral("large"));
        const QString source = folder + QStringLiteral("/row.png");
        {
            QFile sparse(source);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            // resize makes the file 1 GiB long without writing data, so the file takes almost no
            // disk space.
            QVERIFY(sparse.resize(qint64(1) << 30));
        }
        const QVariantMap request = exportRequest({frameEntry(source, QRect(0, 0, 4, 4), QRect())},
                                                  QSize(4, 4), 1, QSize(4, 4));
        const QString out = newFolder(QStringLiteral("out"));
        QSignalSpy errors(getTW(), &V1::TW::postError);
        // ProcessIo counts the bytes this process has read and written, so their difference
        // measures the export alone.
        const ProcessIo before = ProcessIo::now();
        exportAs(mode, request, targetIn(mode, out));
        const ProcessIo after = ProcessIo::now();
        // Removed before any check: a failing QCOMPARE returns from the function and would leave
        // the file behind.
        QFile::remove(source);
        QCOMPARE(records(errors), QStringList{"Save Error Load Source Image For Frame |Could load source from "
                                              + QUrl::fromLocalFile(source).toString()});
        // A negative counter means the counts are not available, which would make the check below
        // meaningless.
        QVERIFY(before.read >= 0);
        const qint64 read = after.read - before.read;
        const qint64 written = after.written - before.written;
        // 16 << 20 is 16 MiB, far below the 1 GiB a read or copy of the whole file would cost.
        QVERIFY2(read < (16 << 20) && written < (16 << 20),
                 qPrintable(QString("%1 bytes read, %2 written").arg(read).arg(written)));
    }

    // A missing or negative padding adds nothing: the whole canvas is kept.
    void sheetPadding_data()
    {
        // An invalid QVariant in this column removes the key from the request rather than setting
        // it.
        QTest::addColumn<QVariant>("padding"); // invalid: the key is left out
        QTest::addColumn<QSize>("size");
        QTest::newRow("missing") << QVariant() << QSize(12, 4);
        // A default QSize is (-1, -1), so it adds no padding, like a missing key.
        QTest::newRow("empty size") << QVariant(QSize()) << QSize(12, 4);
        QTest::newRow("negative") << QVariant(QSize(-3, -2)) << QSize(12, 4);
        // Only the negative part is dropped: width padding 0, height padding 2, so the sheet is 12
        // x 6.
        QTest::newRow("negative width only") << QVariant(QSize(-1, 2)) << QSize(12, 6);
        // A padding of (1, 2) turns the 12 x 4 canvas into a 13 x 6 sheet.
        QTest::newRow("given") << QVariant(QSize(1, 2)) << QSize(13, 6);
    }

    void sheetPadding()
    {
        QFETCH(QVariant, padding);
        QFETCH(QSize, size);
        const QString folder = newFolder(QStringLiteral("padding"));
        QVariantMap request = exportRequest(colourModel(folder, 3), QSize(4, 4), 3, QSize(12, 4));
        if (padding.isValid())
            request[sheetPaddingKey] = padding;
        else
            request.remove(sheetPaddingKey);

        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QString out = newFolder(QStringLiteral("out"));
        exportAs(QStringLiteral("sheet"), request, out + QStringLiteral("/sheet.png"));
        QCOMPARE(records(errors), QStringList());
        const QImage sheet = readImage(out + QStringLiteral("/sheet.png"));
        QCOMPARE(sheet.size(), size);
        // The last column and row of the canvas are there.
        QCOMPARE(sheet.pixel(11, 3), kColours[2]);
        QCOMPARE(sheet.pixel(0, 0), kColours[0]);
    }

    // The sheet is written from its own storage, rearranged in place for 24
    // bits: the file is, byte for byte, the one the converter's write makes
    // of the same sheet handed over with red and blue swapped. Sheets of an
    // odd width, whose 24-bit scan lines are padded; frames of 4 MiB and
    // more are pasted through their files.
    void sheetAsWritten_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QSize>("frame");
        for (const char *ext : {"png", "bmp", "tga", "jpeg"}) {
            for (const char *depth : {"8", "24", "32"})
                QTest::newRow(QByteArray(ext) + " at " + depth) << ext << depth << QSize(5, 3);
        }
        // Each 1031 x 1020 frame takes 1031 * 1020 * 4 = 4,206,480 bytes, just over 4 MiB, so
        // these frames are pasted through their files.
        QTest::newRow("large frames, bmp at 24") << "bmp" << "24" << QSize(1031, 1020);
        QTest::newRow("large frames, png at 32") << "png" << "32" << QSize(1031, 1020);
    }

    void sheetAsWritten()
    {
        QFETCH(QString, ext);
        QFETCH(QString, depth);
        QFETCH(QSize, frame);
        const QString folder = newFolder(QStringLiteral("written"));
        QVariantList model;
        for (int i = 0; i < 3; ++i) {
            QImage picture = codedImage(frame.width(), frame.height());
            // Each frame differs in one pixel with partial alpha, so frames cannot be swapped
            // unnoticed and alpha handling shows in the bytes.
            picture.setPixel(i, 0, qRgba(9, 8, 7, 100 + i));
            const QString path = folder + QStringLiteral("/w%1.png").arg(i);
            QVERIFY(writeImage(path, picture));
            model << frameEntry(path, QRect(QPoint(0, 0), frame), QRect());
        }
        // Three columns and a padding of 2: 3 * width + 2 pixels across.
        QVariantMap request = exportRequest(model, frame, 3, QSize(3 * frame.width(), frame.height()));
        // Padding (2, 1) makes the sheet 3 * width + 2 pixels wide, an odd width for both frame
        // sizes: 17 or 3095.
        request[sheetPaddingKey] = QSize(2, 1);
        QSignalSpy errors(getTW(), &V1::TW::postError);

        // The sheet's pixels, kept losslessly, read back as the export
        // composed them.
        const QString whole = folder + QStringLiteral("/whole.png");
        // The request still holds the defaults from exportRequest, png at 32 bits, so whole.png
        // keeps the composed pixels without loss.
        exportAs(QStringLiteral("sheet"), request, whole);
        FreeImageConverter reader;
        reader.open(QUrl::fromLocalFile(whole));
        QVERIFY(reader.hasFormat());
        // A copy of the converter's image, so the swap below does not change what the reader
        // holds.
        Image sheet(*reader.getImage());
        QCOMPARE(sheet.width(), 3 * frame.width() + 2);
        // The sheet is handed over with red and blue swapped before the converter writes it, and
        // that file is the reference.
        sheet.swapRnB();
        const QString expected = folder + QStringLiteral("/expected.") + ext;
        // Written at the row's bit depth in the row's format, through the same converter write
        // that the export is expected to match.
        QVERIFY(reader.write(QUrl::fromLocalFile(expected), sheet, depth.toUInt()));

        request[fileExtKey] = ext;
        request[bitDepthKey] = depth;
        const QString actual = folder + QStringLiteral("/sheet.") + ext;
        // The second export uses the same request with only the extension and bit depth changed,
        // so it composes the same sheet as whole.png.
        exportAs(QStringLiteral("sheet"), request, actual);
        QCOMPARE(records(errors), QStringList());
        QFile expectedFile(expected);
        QFile actualFile(actual);
        QVERIFY(expectedFile.open(QIODevice::ReadOnly));
        QVERIFY(actualFile.open(QIODevice::ReadOnly));
        const QByteArray expectedBytes = expectedFile.readAll();
        QVERIFY(!expectedBytes.isEmpty());
        // Byte for byte, including headers and row padding, not only the pixels.
        QVERIFY(actualFile.readAll() == expectedBytes);
    }

    // Frame files are encoded from the cells' own storage: each file holds
    // the bytes that the converter's write of the composed cell holds.
    void filesAsWritten_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QSize>("frame");
        for (const char *ext : {"png", "bmp", "tga", "jpeg"}) {
            for (const char *depth : {"8", "24", "32"})
                QTest::newRow(QByteArray(ext) + " at " + depth) << ext << depth << QSize(5, 3);
        }
        // Rows of 1034 pixels at 24 bits are padded to 3104 bytes.
        QTest::newRow("large frames, bmp at 24") << "bmp" << "24" << QSize(1031, 200);
    }

    void filesAsWritten()
    {
        QFETCH(QString, ext);
        QFETCH(QString, depth);
        QFETCH(QSize, frame);
        const QString folder = newFolder(QStringLiteral("framefiles"));
        // A cell wider and higher than the frames: each is centred in it.
        const QSize cell = frame + QSize(3, 2);
        QVariantList model;
        QList<QImage> cells;
        for (int i = 0; i < 2; ++i) {
            QImage picture = codedImage(frame.width(), frame.height());
            picture.setPixel(i, 0, qRgba(9, 8, 7, 100 + i));
            const QString path = folder + QStringLiteral("/w%1.png").arg(i);
            QVERIFY(writeImage(path, picture));
            model << frameEntry(path, QRect(QPoint(0, 0), frame), QRect());
            QImage composed(cell, QImage::Format_ARGB32);
            composed.fill(Qt::transparent);
            QPainter painter(&composed);
            // The Source mode copies pixels with their alpha instead of blending them onto the
            // transparent cell.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            // The same place the export picks for a frame file: x = 8 / 2 - 5 / 2 = 2, and from
            // the bottom dy = 5 / 2 - 3 / 2 = 1, so the top is 5 - 1 - 3 = 1. For 1031 x 200 in
            // 1034 x 202 it is also (2, 1).
            painter.drawImage(cell.width() / 2 - frame.width() / 2, 1, picture);
            painter.end();
            cells << composed;
        }
        QVariantMap request = exportRequest(model, cell, 1, cell);
        request[fileExtKey] = ext;
        request[bitDepthKey] = depth;
        const QString out = newFolder(QStringLiteral("out"));
        QSignalSpy errors(getTW(), &V1::TW::postError);
        exportAs(QStringLiteral("files"), request, out);
        QCOMPARE(records(errors), QStringList());
        for (int i = 0; i < 2; ++i) {
            const QString composed = folder + QStringLiteral("/cell%1.png").arg(i);
            // The reference cell is first saved as a lossless PNG and then loaded by the
            // converter, the same path sheetAsWritten takes for its reference.
            QVERIFY(writeImage(composed, cells.at(i)));
            FreeImageConverter reader;
            reader.open(QUrl::fromLocalFile(composed));
            QVERIFY(reader.hasFormat());
            Image cellImage(*reader.getImage());
            cellImage.swapRnB();
            const QString expected = folder + QStringLiteral("/expected%1.").arg(i) + ext;
            QVERIFY(reader.write(QUrl::fromLocalFile(expected), cellImage, depth.toUInt()));
            QFile expectedFile(expected);
            QFile actualFile(out + QStringLiteral("/f%1.").arg(i) + ext);
            QVERIFY(expectedFile.open(QIODevice::ReadOnly));
            QVERIFY(actualFile.open(QIODevice::ReadOnly));
            const QByteArray expectedBytes = expectedFile.readAll();
            QVERIFY(!expectedBytes.isEmpty());
            // The file's name is in the failure message, since a single row checks two files.
            QVERIFY2(actualFile.readAll() == expectedBytes, qPrintable(actualFile.fileName()));
        }
    }

    // The target's disk is full: one record, the old files keep every byte,
    // nothing is left beside them, and the file export stops at its first
    // frame. Each row runs in a child process with the target folder on a
    // full 256 KiB tmpfs.
    void fullDisk()
    {
        QTemporaryDir disk;
        QVERIFY(disk.isValid());
        // The target folder sits on a full disk while the sources stay in the test's own temporary
        // folder.
        SMALL_DISK_RUN("fullDiskChild", disk.path(), 256, SmallDisk::TargetOnly);
    }
    void fullDiskChild_data() { addModeRows(); }
    void fullDiskChild()
    {
        const QString disk = SmallDisk::childFolder();
        // The child's folder is empty when this slot runs on its own rather than inside fullDisk,
        // so it skips.
        if (disk.isEmpty())
            QSKIP("runs inside fullDisk only");
        QFETCH(QString, mode);
        const bool file = mode == QLatin1String("files");
        // Any filler left by an earlier row is removed first, so the old files below can still be
        // written.
        QFile::remove(disk + QStringLiteral("/filler"));
        const QString out = disk + QStringLiteral("/out-") + mode;
        QVERIFY(QDir().mkpath(out));
        // Files that the export would overwrite; files mode writes two frames of the three before
        // it fails.
        const QStringList old = file ? QStringList{"f0.png", "f1.png"} : QStringList{"sheet.png"};
        QMap<QString, QByteArray> bytes;
        for (const QString &name : old) {
            QVERIFY(writeImage(out + QLatin1Char('/') + name, solidImage(3, 3, kColours[4])));
            QFile written(out + QLatin1Char('/') + name);
            QVERIFY(written.open(QIODevice::ReadOnly));
            bytes.insert(name, written.readAll());
            QVERIFY(!bytes.value(name).isEmpty());
        }
        // From here the disk has no room, so the first write of the export fails.
        QVERIFY(SmallDisk::fill(disk));

        const QString sources = newFolder(QStringLiteral("sources"));
        const QVariantMap request = exportRequest(colourModel(sources, 3), QSize(4, 4), 3, QSize(12, 4));
        QSignalSpy errors(getTW(), &V1::TW::postError);
        exportAs(mode, request, targetIn(mode, out));

        // The record names the first file the export tried, as a native path, followed by the
        // system's message.
        const QString first = QDir::toNativeSeparators(out + QLatin1Char('/') + old.first());
        QCOMPARE(records(errors),
                 QStringList{"FreeImage Save Encounted and Error Saving|Could not save " + first
                             + "\nNo space left on device"});
        // Only the old names remain: no temporary or partly written files beside them.
        QCOMPARE(entries(out), old);
        for (const QString &name : old) {
            QFile kept(out + QLatin1Char('/') + name);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // Each old file still holds exactly the bytes it had before the export.
            QCOMPARE(kept.readAll(), bytes.value(name));
        }
    }

    // Run with TMPDIR pointing at a missing folder: the images of an export
    // get no storage. One record says so, instead of blaming the sources.
    void noTemporaryStorage_data() { addModeRows(); }
    void noTemporaryStorage()
    {
        // The test only runs with TMPDIR pointing at a folder that does not exist; initTestCase
        // then skips its own check of the temporary folder.
        if (QFileInfo(QDir::tempPath()).isDir())
            QSKIP("needs TMPDIR pointing at a missing folder");
        QFETCH(QString, mode);
        // The home folder is used, since the temporary folder cannot hold the test's files in this
        // run.
        const QString folder = QDir::homePath() + QStringLiteral("/storage-") + mode;
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/out")));
        const QVariantMap request = exportRequest(colourModel(folder, 3), QSize(4, 4), 3, QSize(12, 4));
        QSignalSpy errors(getTW(), &V1::TW::postError);
        exportAs(mode, request, targetIn(mode, folder + QStringLiteral("/out")));
        QCOMPARE(records(errors), QStringList{"Save Error No Temporary Storage|"
                                              "Could not get temporary storage for the export in "
                                              + qEnvironmentVariable("TMPDIR")});
        // No output file is made when temporary storage is missing.
        QCOMPARE(entries(folder + QStringLiteral("/out")), QStringList());
    }

    void notAMap_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariant>("payload");
        QTest::newRow("files: number") << "files" << QVariant(42);
        QTest::newRow("files: list") << "files" << QVariant(QVariantList{1, 2});
        QTest::newRow("sheet: string") << "sheet" << QVariant(QStringLiteral("request"));
        QTest::newRow("sheet: invalid") << "sheet" << QVariant();
    }

    void notAMap()
    {
        QFETCH(QString, mode);
        QFETCH(QVariant, payload);
        const QString out = newFolder(QStringLiteral("out"));
        QSignalSpy errors(getTW(), &V1::TW::postError);
        exportAs(mode, payload, mode == QLatin1String("files") ? out : out + "/sheet.png");
        // A payload that is not a map is dropped without a record and without writing anything.
        QCOMPARE(errors.count(), 0);
        QCOMPARE(entries(out), QStringList());
    }

    // A source that does not load: one record, its cell or file stays
    // transparent, the others are written.
    void unloadableSource_data() { addModeRows(); }

    void unloadableSource()
    {
        QFETCH(QString, mode);
        const QString folder = newFolder(QStringLiteral("unloadable"));
        QVariantList model = colourModel(folder, 3);
        const QString missing = QUrl::fromLocalFile(folder + QStringLiteral("/missing.png")).toString();
        QVariantMap entry = model[1].toMap();
        // Only frame 1's source is replaced; frames 0 and 2 keep good sources.
        entry[QStringLiteral("source")] = missing;
        model[1] = entry;
        const QVariantMap request = exportRequest(model, QSize(4, 4), 3, QSize(12, 4));

        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QString out = newFolder(QStringLiteral("out"));
        exportAs(mode, request, targetIn(mode, out));
        QCOMPARE(records(errors), QStringList{"Save Error Load Source Image For Frame |"
                                              "Could load source from " + missing});
        QCOMPARE(entries(out), mode == QLatin1String("files")
                                   ? QStringList({"f0.png", "f1.png", "f2.png"})
                                   : QStringList{"sheet.png"});
        // The unloaded frame reads as 0: transparent black in its own file or in its sheet cell.
        QCOMPARE(framePixels(mode, out, 3), (QList<QRgb>{kColours[0], 0, kColours[2]}));
    }

    // Ranges reaching outside the model are cut to it.
    void rangeClamped_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // In sheet rows the third cell is empty, since the clamped range holds only two frames.
        QTest::addColumn<QList<int>>("frames"); // colour per output file or cell; -1 empty

        // A start of -1 is raised to 0, so frames 0 and 1 are exported, with no record.
        QTest::newRow("files: start -1 exports from 0") << "files" << -1 << 1 << QList<int>{0, 1};
        // An end of 10 is lowered to the last index, 2, so frames 1 and 2 are exported.
        QTest::newRow("files: end past the list") << "files" << 1 << 10 << QList<int>{1, 2};
        QTest::newRow("sheet: start -1 exports from 0") << "sheet" << -1 << 1 << QList<int>{0, 1, -1};
        QTest::newRow("sheet: end past the list") << "sheet" << 1 << 10 << QList<int>{1, 2, -1};
    }

    void rangeClamped()
    {
        QFETCH(QString, mode);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QList<int>, frames);

        const QString folder = newFolder(QStringLiteral("range"));
        QVariantMap request = exportRequest(colourModel(folder, 3), QSize(4, 4), 3, QSize(12, 4));
        request[startFrameKey] = start;
        request[endFrameKey] = end;

        QSignalSpy errors(getTW(), &V1::TW::postError);
        const QString out = newFolder(QStringLiteral("out"));
        exportAs(mode, request, targetIn(mode, out));
        QCOMPARE(records(errors), QStringList());

        QList<QRgb> expected;
        for (int colour : frames)
            expected << (colour < 0 ? 0 : kColours[colour]);
        // Files mode writes one file per frame in range; sheet mode writes only the sheet.
        QCOMPARE(entries(out).size(), mode == QLatin1String("files") ? frames.size() : 1);
        QCOMPARE(framePixels(mode, out, frames.size()), expected);
    }

    // An edited source is read again by the next export.
    void sourceRewritten_data() { addModeRows(); }

    void sourceRewritten()
    {
        QFETCH(QString, mode);
        const QString folder = newFolder(QStringLiteral("rewritten"));
        const QString sourcePath = folder + QStringLiteral("/source.png");
        QVERIFY(writeImage(sourcePath, solidImage(4, 4, kColours[0])));
        const QVariantMap request = exportRequest(
            {frameEntry(sourcePath, QRect(0, 0, 4, 4), QRect(0, 0, 4, 4))}, QSize(4, 4), 1,
            QSize(4, 4));
        QSignalSpy errors(getTW(), &V1::TW::postError);
        QList<QRgb> got;
        for (int pass = 0; pass < 2; ++pass) {
            // The source is rewritten between the two exports of the same request; the second must
            // show the new colour, so nothing from the first export may be reused.
            if (pass == 1)
                QVERIFY(writeImage(sourcePath, solidImage(4, 4, kColours[2])));
            const QString out = newFolder(QStringLiteral("out"));
            exportAs(mode, request, targetIn(mode, out));
            got << framePixels(mode, out, 1);
        }
        QCOMPARE(records(errors), QStringList());
        QCOMPARE(got, (QList<QRgb>{kColours[0], kColours[2]}));
    }

    // The user interface emits a JS object through a root-window signal
    // connected to the one-argument slots: it exports like a QVariantMap.
    void requestFromQml_data() { addModeRows(); }

    void requestFromQml()
    {
        QFETCH(QString, mode);
        const bool file = mode == QLatin1String("files");
        const QString folder = newFolder(QStringLiteral("qml"));
        // The space and "#" in the name have to survive the trip as a file URL; a raw "#" would
        // start a URL fragment.
        const QString sourcePath = folder + QStringLiteral("/source #1.png");
        QVERIFY(writeImage(sourcePath, codedImage(6, 6)));
        const QString source = QUrl::fromLocalFile(sourcePath).toString();
        const QString qmlOut = newFolder(QStringLiteral("qmlout"));
        const QString mapOut = newFolder(QStringLiteral("mapout"));

        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The request carries keys the export does not check, such as "id" and "powerOfTwo". Its
        // sizes and rectangles are QML basic types, so they arrive through the signal as QSize and
        // QRect.
        component.setData(R"(
            import QtQml 2.15
            QtObject {
                signal exportAsFile(var data)
                signal exportAsSheet(var data)
                function run(mode, source, folder, sheet) {
                    var request = {
                        "version": 1.0,
                        "Model": [ { "version": 1.0, "source": source, "id": 7,
                                     "frameRect": Qt.rect(0, 0, 6, 6),
                                     "imageSize": Qt.size(6, 6),
                                     "imageSheetClippingRect": Qt.rect(0, 0, 6, 6),
                                     "imageClippingRect": Qt.rect(0, 0, 6, 6),
                                     "imageTrimRect": Qt.rect(1, 2, 4, 3) } ],
                        "cellSize": Qt.size(8, 8), "rows": 1, "columns": 1,
                        "canvasSize": Qt.size(8, 8), "powerOfTwo": false,
                        "overideLargestFrameSize": false,
                        "startFrame": 0, "endFrame": 0, "saveFolderPath": folder,
                        "frameName": "f", "fileExt": "png", "bitdepth": "32",
                        "sheetPadding": Qt.size(2, 1), "exportFileName": sheet
                    }
                    if (mode === "files")
                        exportAsFile(request)
                    else
                        exportAsSheet(request)
                }
            })",
                           QUrl());
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));

        ImageUtil util;
        // String-based connections pick the one-argument slots by their signature; QML's var
        // argument is passed as a QVariant, and connect returns false when no such pair exists.
        QVERIFY(connect(window.get(), SIGNAL(exportAsFile(QVariant)), &util,
                        SLOT(processAsFiles(QVariant))));
        QVERIFY(connect(window.get(), SIGNAL(exportAsSheet(QVariant)), &util,
                        SLOT(processAsSheet(QVariant))));

        QSignalSpy errors(getTW(), &V1::TW::postError);
        // The QML function takes var parameters, so every argument is passed as a QVariant.
        QVERIFY(QMetaObject::invokeMethod(window.get(), "run", Q_ARG(QVariant, mode),
                                          Q_ARG(QVariant, source), Q_ARG(QVariant, qmlOut),
                                          Q_ARG(QVariant, qmlOut + QStringLiteral("/sheet"))));

        // The same request built in C++, with the same clip, trim, cell and padding, so both
        // exports must give the same image.
        QVariantMap request = exportRequest({frameEntry(sourcePath, QRect(0, 0, 6, 6),
                                                        QRect(1, 2, 4, 3))},
                                            QSize(8, 8), 1, QSize(8, 8));
        request[sheetPaddingKey] = QSize(2, 1);
        exportAs(mode, request, file ? mapOut : mapOut + QStringLiteral("/sheet.png"));
        QCOMPARE(records(errors), QStringList());

        const QString name = file ? QStringLiteral("f0.png") : QStringLiteral("sheet.png");
        // Only the expected file appears in the QML export's folder.
        QCOMPARE(entries(qmlOut), QStringList{name});
        const QImage fromQml = readImage(qmlOut + QLatin1Char('/') + name);
        const QImage fromMap = readImage(mapOut + QLatin1Char('/') + name);
        QVERIFY(!fromMap.isNull());
        // The sheet is the 8 x 8 cell plus a padding of (2, 1), so 10 x 9; the frame file is the
        // cell alone.
        QCOMPARE(fromQml.size(), file ? QSize(8, 8) : QSize(10, 9));
        QCOMPARE(fromQml, fromMap);
    }
};

// Runs without a GUI application; the QML engine and components used here need only
// QCoreApplication.
QTEST_GUILESS_MAIN(TestImageUtil)
#include "tst_imageutil.moc"
