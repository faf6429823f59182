// twbench trim DIR: every image of DIR opened as the program opens a frame
// for trimming (a still-image converter of its own per job, which checks the
// file's header before FreeImage decodes it) and trimmed over its whole
// extent.
// twbench trimfloor DIR: the floor for it, a plain FreeImage loop that decodes
// each file (after the same header check) and works out its alpha bounding
// box on the scan lines.
// Both print one line per file: NAME LEFT TOP RIGHT BOTTOM; a file refused
// before its decode is left out, its record goes to stderr and the exit is 1.
// trim decodes and trims the files on the global thread pool (--threads 1:
// one after the other, as before); trimfloor stays a single-thread loop.
#include "benchop.h"
#include "benchutil.h"

#include "formats/freeimageconverter.h"
#include "image/image.h"
#include "platform/framejobs.h"
#include "platform/leases.h"

#include <FreeImage.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

using Box = std::optional<Tilewright::Image::Rect>;

QFileInfoList imageFiles(const QStringList &args)
{
    if (args.size() != 1 || !QFileInfo(args.first()).isDir()) {
        std::fprintf(stderr, "twbench: DIR must name a folder\n");
        return {};
    }
    return QDir(args.first()).entryInfoList(QDir::Files, QDir::Name);
}

// Works out boxOf(file) for every image file of the folder named by args and
// prints the boxes in name order; a file without a box is left out. With
// parallel true the boxes are worked out on the global thread pool, else one
// after the other on this thread. 1 when an error record came up.
template <typename BoxOf>
int printBoxes(const QStringList &args, bool parallel, BoxOf boxOf)
{
    const QFileInfoList files = imageFiles(args);
    if (files.isEmpty())
        return 1;
    int errors = 0;
    const QMetaObject::Connection counting = BenchUtil::countErrors(errors);
    FreeImage_Initialise(FALSE);
    const auto work = [&files, &boxOf](int i) { return boxOf(files[i]); };
    const auto print = [&files](int i, const Box &box) {
        if (box)
            std::printf("%s %g %g %g %g\n", QFile::encodeName(files[i].fileName()).constData(),
                        double(box->left), double(box->top), double(box->right), double(box->bottom));
        return true;
    };
    if (parallel) {
        Tilewright::FrameJobs::run(int(files.size()), work, print);
    } else {
        for (int i = 0; i < files.size(); ++i)
            print(i, work(i));
    }
    FreeImage_DeInitialise();
    QObject::disconnect(counting);
    std::fflush(stdout);
    return errors == 0 ? 0 : 1;
}

int trim(const QStringList &args)
{
    // A converter per job, lent from a stock, as the trimmer does: it keeps
    // its storage from one file to the next.
    Tilewright::Leases<Tilewright::FreeImageConverter> converters;
    return printBoxes(args, true, [&converters](const QFileInfo &file) -> Box {
        const auto converter = converters.take();
        converter->open(QUrl::fromLocalFile(file.absoluteFilePath()));
        if (!converter->hasFormat())
            return std::nullopt;
        const std::shared_ptr<Tilewright::Image> image = converter->getImage();
        if (!image || image->isEmpty())
            return std::nullopt;
        return image->trim(QRect(0, 0, image->width(), image->height()));
    });
}

int trimFloor(const QStringList &args)
{
    bool refused = false;
    const int status = printBoxes(args, false, [&refused](const QFileInfo &file) -> Box {
        FIBITMAP *bitmap = BenchUtil::checkedDecode(file.filePath(), &refused);
        if (!bitmap)
            return std::nullopt;
        Tilewright::Image::Rect box = Tilewright::Image::initialBox();
        FIBITMAP *words = FreeImage_GetBPP(bitmap) == 32 && FreeImage_GetImageType(bitmap) == FIT_BITMAP
            ? bitmap : FreeImage_ConvertTo32Bits(bitmap);
        if (!words) {
            FreeImage_Unload(bitmap);
            return box;
        }
        const int width = int(FreeImage_GetWidth(words));
        const int height = int(FreeImage_GetHeight(words));
        for (int y = 0; y < height; ++y) {
            // Scan line 0 is the bottom of the picture.
            const BYTE *line = FreeImage_GetScanLine(words, height - 1 - y);
            int first = 0;
            while (first < width && line[first * 4 + FI_RGBA_ALPHA] == 0)
                ++first;
            if (first == width)
                continue;
            int last = width - 1;
            while (last > first && line[last * 4 + FI_RGBA_ALPHA] == 0)
                --last;
            box.left = std::min(box.left, float(first));
            box.right = std::max(box.right, float(last));
            box.top = std::min(box.top, float(y));
            box.bottom = std::max(box.bottom, float(y));
        }
        if (words != bitmap)
            FreeImage_Unload(words);
        FreeImage_Unload(bitmap);
        return box;
    });
    return refused ? 1 : status;
}

} // namespace

TW_BENCH_OP("trim", "DIR", trim);
TW_BENCH_OP("trimfloor", "DIR", trimFloor);
