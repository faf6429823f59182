// twbench trim DIR: every image of DIR read with FreeImage into an Image
// (through setBitmap) and trimmed over its whole extent.
// twbench trimfloor DIR: the floor for it, a plain FreeImage loop that decodes
// each file and works out its alpha bounding box on the scan lines.
// Both print one line per file: NAME LEFT TOP RIGHT BOTTOM. trim decodes and
// trims the files on the global thread pool (--threads 1: one after the
// other, as before); trimfloor stays a single-thread loop.
#include "benchop.h"
#include "image/image.h"
#include "platform/framejobs.h"
#include "platform/leases.h"

#include <FreeImage.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

QFileInfoList imageFiles(const QStringList &args)
{
    if (args.size() != 1 || !QFileInfo(args.first()).isDir()) {
        std::fprintf(stderr, "twbench: DIR must name a folder\n");
        return {};
    }
    return QDir(args.first()).entryInfoList(QDir::Files, QDir::Name);
}

FIBITMAP *decode(const QFileInfo &file)
{
    const QByteArray path = QFile::encodeName(file.filePath());
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.constData(), 0);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return nullptr;
    return FreeImage_Load(format, path.constData(), 0);
}

// The type the still-image reader gives a bitmap; false for grey and CMYK.
bool typeOf(FIBITMAP *bitmap, Tilewright::Type *type)
{
    using namespace Tilewright;
    const FREE_IMAGE_TYPE imageType = FreeImage_GetImageType(bitmap);
    switch (FreeImage_GetColorType(bitmap)) {
    case FIC_RGB:
        *type = imageType == FIT_UINT16 ? RGB_U16 : imageType == FIT_UINT32 ? RGB_U32
              : imageType == FIT_FLOAT ? RGB_F32 : RGB_U8;
        return true;
    case FIC_RGBALPHA:
        *type = imageType == FIT_UINT16 ? RGBA_U16 : imageType == FIT_UINT32 ? RGBA_U32
              : imageType == FIT_FLOAT ? RGBA_F32 : RGBA_U8;
        return true;
    case FIC_PALETTE:
        *type = PALETTE_8;
        return true;
    default:
        return false;
    }
}

// The image a job fills again for the next file of the same size instead of
// making new storage for each, as the still-image reader does.
struct ImageSlot
{
    std::shared_ptr<Tilewright::Image> image;
};

// Decodes every image file of the folder named by args and prints, in name
// order, the box that boxOf(bitmap, slot) works out for each; files
// FreeImage cannot read are left out. With parallel true the files are
// decoded and boxed on the global thread pool, each job with a slot of its
// own; else one after the other on this thread.
template <typename BoxOf>
int printBoxes(const QStringList &args, bool parallel, BoxOf boxOf)
{
    const QFileInfoList files = imageFiles(args);
    if (files.isEmpty())
        return 1;
    FreeImage_Initialise(FALSE);
    Tilewright::Leases<ImageSlot> spareImages;
    const auto work = [&files, &spareImages, &boxOf](int i) -> std::optional<Tilewright::Image::Rect> {
        FIBITMAP *bitmap = decode(files[i]);
        if (!bitmap)
            return std::nullopt;
        const auto slot = spareImages.take();
        const Tilewright::Image::Rect box = boxOf(bitmap, *slot);
        FreeImage_Unload(bitmap);
        return box;
    };
    const auto print = [&files](int i, const std::optional<Tilewright::Image::Rect> &box) {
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
    std::fflush(stdout);
    return 0;
}

int trim(const QStringList &args)
{
    return printBoxes(args, true, [](FIBITMAP *bitmap, ImageSlot &slot) {
        std::shared_ptr<Tilewright::Image> &image = slot.image;
        const unsigned short width = static_cast<unsigned short>(std::min(FreeImage_GetWidth(bitmap), 65535u));
        const unsigned short height = static_cast<unsigned short>(std::min(FreeImage_GetHeight(bitmap), 65535u));
        if (!image || image->width() != width || image->height() != height)
            image = std::make_shared<Tilewright::Image>(width, height, Tilewright::RGBA_U8);
        Tilewright::Type type;
        if (!typeOf(bitmap, &type)) {
            image.reset();
            return Tilewright::Image::initialBox();
        }
        image->m_sourceType = type;
        image->setFormat(type);
        if (!image->setBitmap(bitmap)) {
            // What a failed fill left behind is not this file's picture.
            image.reset();
            return Tilewright::Image::initialBox();
        }
        return image->trim(QRect(0, 0, width, height));
    });
}

int trimFloor(const QStringList &args)
{
    return printBoxes(args, false, [](FIBITMAP *bitmap, ImageSlot &) {
        Tilewright::Image::Rect box = Tilewright::Image::initialBox();
        FIBITMAP *words = FreeImage_GetBPP(bitmap) == 32 && FreeImage_GetImageType(bitmap) == FIT_BITMAP
            ? bitmap : FreeImage_ConvertTo32Bits(bitmap);
        if (!words)
            return box;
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
        return box;
    });
}

} // namespace

TW_BENCH_OP("trim", "DIR", trim);
TW_BENCH_OP("trimfloor", "DIR", trimFloor);
