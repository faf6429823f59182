// twbench sheet / files / sheetfloor / sheetframes: the still-image exports
// on a folder of frames, the decode + paste + encode floor they are measured
// against, and the generator of the comparison's frames.
#include "benchop.h"
#include "benchutil.h"

#include "common/keyconstants.h"
#include "controller/tw.h"
#include "export/imageutil.h"
#include "image/limits.h"

#include <FreeImage.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

using BenchUtil::option;

struct Frames
{
    QStringList paths;
    QList<QSize> sizes;
    QSize cell;
};

// Every image of dir in name order with its picture size.
bool readFrames(const QString &dir, Frames &frames)
{
    for (const BenchUtil::FrameFile &frame : BenchUtil::frameFiles(dir)) {
        frames.paths << frame.info.absoluteFilePath();
        frames.sizes << frame.size;
        frames.cell = frames.cell.expandedTo(frame.size);
    }
    return !frames.paths.isEmpty();
}

// Where columns across put the frames: the rows, and the sheet's sides
// without padding, in 64 bits (columns times a cell's width may pass an int).
struct Layout
{
    int rows;
    qint64 width;
    qint64 height;
};

Layout layoutOf(const Frames &frames, int columns)
{
    const qint64 rows = (qint64(frames.paths.size()) + columns - 1) / columns;
    return {int(rows), qint64(columns) * frames.cell.width(), rows * frames.cell.height()};
}

// False, after a message on stderr, when columns across with padding at the
// right and bottom make a sheet whose side is above the largest one an image
// can have.
bool sheetFits(const Frames &frames, int columns, int padding)
{
    const Layout layout = layoutOf(frames, columns);
    const qint64 width = layout.width + padding;
    const qint64 height = layout.height + padding;
    if (width <= Tilewright::maxImageSide && height <= Tilewright::maxImageSide)
        return true;
    std::fprintf(stderr,
                 "twbench: %d columns of %d x %d cells with padding %d make a sheet of %lld x %lld "
                 "pixels, above the largest side of %u\n",
                 columns, frames.cell.width(), frames.cell.height(), padding, width, height,
                 Tilewright::maxImageSide);
    return false;
}

// The request the user interface would send for the whole document. A side
// of the canvas beyond an int is given as the largest int (the file export
// does not use it; the sheet's is checked before).
QVariantMap buildRequest(const Frames &frames, int columns)
{
    QVariantList model;
    for (int i = 0; i < frames.paths.size(); ++i) {
        const QRect whole(QPoint(0, 0), frames.sizes[i]);
        model << QVariantMap{{QStringLiteral("version"), 1.0},
                             {QStringLiteral("source"), QUrl::fromLocalFile(frames.paths[i]).toString()},
                             {QStringLiteral("imageSheetClippingRect"), whole},
                             {QStringLiteral("imageTrimRect"), whole}};
    }
    const Layout layout = layoutOf(frames, columns);
    const auto side = [](qint64 length) {
        return int(std::min<qint64>(length, std::numeric_limits<int>::max()));
    };
    return {{QStringLiteral("version"), 1.0},
            {QStringLiteral("Model"), model},
            {QStringLiteral("cellSize"), frames.cell},
            {QStringLiteral("columns"), columns},
            {QStringLiteral("rows"), layout.rows},
            {QStringLiteral("canvasSize"), QSize(side(layout.width), side(layout.height))},
            {Tilewright::startFrameKey, 0},
            {Tilewright::endFrameKey, model.size() - 1}};
}

// Runs an export; every error record goes to stderr and makes the exit 1.
template <class Run>
int runExport(Run run)
{
    int failures = 0;
    QObject::connect(Tilewright::getTW(), &Tilewright::V1::TW::postError,
                     [&failures](const QVariant &error) {
                         const QVariantMap record = error.toMap();
                         std::fprintf(stderr, "%s: %s\n",
                                      qPrintable(record.value(QStringLiteral("title")).toString()),
                                      qPrintable(record.value(QStringLiteral("description")).toString()));
                         ++failures;
                     });
    ImageUtil util;
    run(util);
    return failures == 0 ? 0 : 1;
}

int usageError(const char *usage)
{
    std::fprintf(stderr, "usage: twbench %s\n", usage);
    return 2;
}

// text as *depth when it is a depth a sheet is written at: 8, 24 or 32;
// else false after a message on stderr.
bool bitDepth(const QString &text, int *depth)
{
    if (text == QLatin1String("8") || text == QLatin1String("24") || text == QLatin1String("32")) {
        *depth = text.toInt();
        return true;
    }
    std::fprintf(stderr, "twbench: --bitdepth must be 8, 24 or 32, not \"%s\"\n", qPrintable(text));
    return false;
}

} // namespace

// --columns from 1 to the largest side (a cell is at least a pixel wide),
// --padding from 0 to it; the sheet they make must fit the largest side too.
TW_BENCH_OP("sheet", "DIR OUT --columns N [--padding P] [--bitdepth D]",
            [](const QStringList &arguments) -> int {
                QStringList args = arguments;
                const QString columnsText = option(args, QStringLiteral("--columns"), QString());
                const QString paddingText = option(args, QStringLiteral("--padding"), QStringLiteral("0"));
                const QString depthText = option(args, QStringLiteral("--bitdepth"), QStringLiteral("32"));
                if (args.size() != 2 || columnsText.isEmpty())
                    return usageError("sheet DIR OUT --columns N [--padding P] [--bitdepth D]");
                int columns = 0;
                int padding = 0;
                int depth = 0;
                if (!BenchUtil::wholeNumber(columnsText, "--columns", 1, Tilewright::maxImageSide, &columns)
                    || !BenchUtil::wholeNumber(paddingText, "--padding", 0, Tilewright::maxImageSide, &padding)
                    || !bitDepth(depthText, &depth))
                    return 2;
                Frames frames;
                if (!readFrames(args[0], frames) || !sheetFits(frames, columns, padding))
                    return 1;
                QVariantMap request = buildRequest(frames, columns);
                request[Tilewright::fileExtKey] = QFileInfo(args[1]).suffix();
                request[Tilewright::bitDepthKey] = depth;
                request[Tilewright::sheetPaddingKey] = QSize(padding, padding);
                const QString out = QFileInfo(args[1]).absoluteFilePath();
                return runExport([&](ImageUtil &util) { util.processAsSheet(request, out); });
            });

TW_BENCH_OP("files", "DIR OUTDIR", [](const QStringList &args) -> int {
    if (args.size() != 2)
        return usageError("files DIR OUTDIR");
    Frames frames;
    if (!readFrames(args[0], frames))
        return 1;
    QVariantMap request = buildRequest(frames, 1);
    request[Tilewright::frameNameKey] = QStringLiteral("f");
    request[Tilewright::fileExtKey] = QStringLiteral("png");
    request[Tilewright::bitDepthKey] = QStringLiteral("32");
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(args[1]).absoluteFilePath());
    return runExport([&](ImageUtil &util) { util.processAsFiles(request, folder); });
});

// Decode with FreeImage, paste into one bitmap, encode once: what any sheet
// export must at least do.
// --level L passes zlib level L (1..9) to FreeImage's PNG writer instead of
// its default (6), to see what the encoder's effort costs.
TW_BENCH_OP("sheetfloor", "DIR OUT --columns N [--level L]", [](const QStringList &arguments) -> int {
    QStringList args = arguments;
    const QString columnsText = option(args, QStringLiteral("--columns"), QString());
    const QString levelText = option(args, QStringLiteral("--level"), QStringLiteral("0"));
    if (args.size() != 2 || columnsText.isEmpty())
        return usageError("sheetfloor DIR OUT --columns N [--level L]");
    int columns = 0;
    int level = 0;
    if (!BenchUtil::wholeNumber(columnsText, "--columns", 1, Tilewright::maxImageSide, &columns)
        || !BenchUtil::wholeNumber(levelText, "--level", 0, 9, &level))
        return 2;
    Frames frames;
    if (!readFrames(args[0], frames) || !sheetFits(frames, columns, 0))
        return 1;
    const int cellW = frames.cell.width();
    const int cellH = frames.cell.height();
    const Layout layout = layoutOf(frames, columns);
    FIBITMAP *sheet = FreeImage_Allocate(int(layout.width), int(layout.height), 32, FI_RGBA_RED_MASK,
                                         FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (!sheet) {
        std::fprintf(stderr, "twbench: no room for a sheet of %lld x %lld pixels\n", layout.width,
                     layout.height);
        return 1;
    }
    for (int i = 0; i < frames.paths.size(); ++i) {
        // The header is checked first, as the exports do.
        bool refused = false;
        FIBITMAP *frame = BenchUtil::checkedDecode(frames.paths[i], &refused);
        FIBITMAP *frame32 = !frame || FreeImage_GetBPP(frame) == 32 ? frame
                                                                   : FreeImage_ConvertTo32Bits(frame);
        if (!frame32) {
            if (!refused)
                std::fprintf(stderr, "twbench: cannot decode %s\n", qPrintable(frames.paths[i]));
            if (frame)
                FreeImage_Unload(frame);
            FreeImage_Unload(sheet);
            return 1;
        }
        const int w = int(FreeImage_GetWidth(frame32));
        const int h = int(FreeImage_GetHeight(frame32));
        const int left = (i % columns) * cellW + (w < cellW ? cellW / 2 - w / 2 : 0);
        const int top = (i / columns) * cellH + (h < cellH ? cellH / 2 - h / 2 : 0);
        FreeImage_Paste(sheet, frame32, left, top, 256);
        if (frame32 != frame)
            FreeImage_Unload(frame32);
        FreeImage_Unload(frame);
    }
    const QByteArray out = args[1].toUtf8();
    const BOOL saved = FreeImage_Save(FIF_PNG, sheet, out.constData(),
                                        level > 0 ? level : PNG_DEFAULT);
    FreeImage_Unload(sheet);
    if (!saved)
        std::fprintf(stderr, "twbench: cannot write %s\n", out.constData());
    return saved ? 0 : 1;
});

// COUNT RGBA frames of SIZE x SIZE named f000.png, f001.png, ... in DIR:
// distinct flat colour bands per frame, a transparent (0,0,0,0) disc and a
// transparent corner. SIZE is at most 16384 (a picture of 1 GiB), COUNT at
// most a million.
TW_BENCH_OP("sheetframes", "DIR COUNT SIZE", [](const QStringList &args) -> int {
    if (args.size() != 3)
        return usageError("sheetframes DIR COUNT SIZE");
    int count = 0;
    int size = 0;
    if (!BenchUtil::wholeNumber(args[1], "COUNT", 1, 1000000, &count)
        || !BenchUtil::wholeNumber(args[2], "SIZE", 4, 16384, &size))
        return 2;
    if (!QDir().mkpath(args[0])) {
        std::fprintf(stderr, "twbench: cannot create %s\n", qPrintable(args[0]));
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        QImage image(size, size, QImage::Format_ARGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "twbench: no room for a picture of %d x %d\n", size, size);
            return 1;
        }
        const int cx = size / 2 + (i * 7) % (size / 4);
        const int cy = size / 2 - (i * 5) % (size / 4);
        const int radius = size / 6 + i % (size / 8 + 1);
        for (int y = 0; y < size; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size; ++x) {
                const int dx = x - cx;
                const int dy = y - cy;
                const bool hole = dx * dx + dy * dy < radius * radius || x + y < size / 8;
                // Flat colour bands, as in drawn sprites, shifted per frame.
                const int band = (x / 8 + y / 8 + i) % 4;
                line[x] = hole ? qRgba(0, 0, 0, 0)
                               : qRgba((i * 37 + band * 60) & 0xff, (i * 11 + band * 90) & 0xff,
                                       (i * 3 + x * 64 / size) & 0xff, 255);
            }
        }
        const QString path = QStringLiteral("%1/f%2.png").arg(args[0]).arg(i, 3, 10, QLatin1Char('0'));
        if (!QImageWriter(path, "png").write(image)) {
            std::fprintf(stderr, "twbench: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
});
