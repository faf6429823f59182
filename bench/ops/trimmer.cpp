// twbench trimmer / trimmerframes: the trimmer on a folder of frames (one item
// per file, the whole picture as its rectangle), the decode-only floor it is
// measured against, and the generator of the comparison's frames.
#include "benchop.h"
#include "benchutil.h"

#include "controller/qdeadspace.h"
#include "controller/qimagemodelitem.h"
#include "formats/converters.h"
#include "formats/freeimageconverter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

struct Frames
{
    QStringList names;
    QVariantList items;
};

// One item per image of dir in name order, its whole picture as the rectangle.
bool readFrames(const QString &dir, Frames &frames)
{
    for (const BenchUtil::FrameFile &frame : BenchUtil::frameFiles(dir)) {
        frames.names << frame.info.fileName();
        frames.items << QVariant::fromValue(Tilewright::ImageModelv1::QImageModelItem::createImageModelItem(
            QRect(QPoint(0, 0), frame.size), QUrl::fromLocalFile(frame.info.absoluteFilePath()).toString()));
    }
    return !frames.names.isEmpty();
}

void printRects(const Frames &frames, const QVariantList &rects)
{
    for (int i = 0; i < rects.size() && i < frames.names.size(); ++i) {
        const QRect rect = rects[i].toRect();
        std::printf("%s %d %d %d %d\n", qPrintable(frames.names[i]), rect.x(), rect.y(), rect.width(),
                    rect.height());
    }
}

int runTrimmer(const QStringList &args)
{
    const QString mode = args.value(1, QStringLiteral("both"));
    if (args.isEmpty() || args.size() > 2
        || !QStringList({"each", "all", "both", "decode", "blocked"}).contains(mode)) {
        std::fprintf(stderr, "usage: twbench trimmer DIR [each|all|both|decode|blocked]\n");
        return 2;
    }
    Frames frames;
    if (!readFrames(args[0], frames))
        return 1;

    if (mode == QLatin1String("decode")) {
        // The floor: every frame opened through the shared still-image
        // converter, nothing else.
        const auto converter = Tilewright::Converters::getConverter<Tilewright::FreeImageConverter>(
            Tilewright::Converters::crc64(QByteArrayLiteral("AtlasPress")));
        int opened = 0;
        for (const QVariant &item : frames.items) {
            converter->open(item.value<Tilewright::ImageModelv1::QImageModelItem>().imageUrl());
            opened += converter->hasFormat() ? 1 : 0;
        }
        std::printf("decoded %d of %d\n", opened, int(frames.items.size()));
        return opened == frames.items.size() ? 0 : 1;
    }

    Tilewright::QDeadSpace trimmer;
    if (mode == QLatin1String("blocked")) {
        // How long the calling (GUI) thread is held by each call, without the
        // listing of the folder and the start of the process: the best of
        // three runs of each, in milliseconds.
        const auto best = [&trimmer, &frames](auto call) {
            double fastest = 1e300;
            for (int run = 0; run < 3; ++run) {
                QElapsedTimer timer;
                timer.start();
                const QVariantList rects = (trimmer.*call)(frames.items);
                fastest = std::min(fastest, double(timer.nsecsElapsed()) / 1e6);
                if (rects.size() != frames.items.size())
                    return -1.0;
            }
            return fastest;
        };
        const double each = best(&Tilewright::QDeadSpace::extractRects);
        const double all = best(&Tilewright::QDeadSpace::extractRectsPreserveLocation);
        if (each < 0 || all < 0)
            return 1;
        std::printf("each %.1f ms\nall %.1f ms\n", each, all);
        return 0;
    }
    if (mode != QLatin1String("all")) {
        if (mode == QLatin1String("both"))
            std::printf("# extractRects\n");
        printRects(frames, trimmer.extractRects(frames.items));
    }
    if (mode != QLatin1String("each")) {
        if (mode == QLatin1String("both"))
            std::printf("# extractRectsPreserveLocation\n");
        printRects(frames, trimmer.extractRectsPreserveLocation(frames.items));
    }
    return 0;
}

// COUNT frames of SIZE x SIZE: an opaque block on a transparent background,
// placed and sized at random (fixed seed) with at least a 1-pixel border.
// SIZE is at most 16384: a picture of 1 GiB.
int runTrimmerFrames(const QStringList &args)
{
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: twbench trimmerframes DIR COUNT SIZE\n");
        return 2;
    }
    int count = 0;
    int size = 0;
    if (!BenchUtil::wholeNumber(args[1], "COUNT", 1, std::numeric_limits<int>::max(), &count)
        || !BenchUtil::wholeNumber(args[2], "SIZE", 8, 16384, &size))
        return 2;
    if (!QDir().mkpath(args[0])) {
        std::fprintf(stderr, "twbench: cannot create %s\n", qPrintable(args[0]));
        return 1;
    }
    QRandomGenerator random(4242);
    for (int i = 0; i < count; ++i) {
        QImage image(size, size, QImage::Format_ARGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "twbench: no room for a picture of %d x %d\n", size, size);
            return 1;
        }
        image.fill(Qt::transparent);
        const int left = 1 + random.bounded(size / 2);
        const int top = 1 + random.bounded(size / 2);
        const int width = 1 + random.bounded(size - left - 1);
        const int height = 1 + random.bounded(size - top - 1);
        const QColor colour(random.bounded(256), random.bounded(256), random.bounded(256));
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                image.setPixelColor(x, y, colour);
        const QString path = QDir(args[0]).filePath(QStringLiteral("f%1.png").arg(i, 4, 10, QLatin1Char('0')));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "twbench: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

} // namespace

TW_BENCH_OP("trimmer", "DIR [each|all|both|decode|blocked]", runTrimmer);
TW_BENCH_OP("trimmerframes", "DIR COUNT SIZE", runTrimmerFrames);
