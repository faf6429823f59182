// twbench trim DIR: every image of DIR read with FreeImage into an Image
// (through setBitmap) and trimmed over its whole extent.
// twbench trimfloor DIR: the floor for it, a plain FreeImage loop that decodes
// each file and works out its alpha bounding box on the scan lines.
// Both print one line per file: NAME LEFT TOP RIGHT BOTTOM.
#include "benchop.h"
#include "image/image.h"

#include <FreeImage.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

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

void printBox(const QFileInfo &file, float left, float top, float right, float bottom)
{
    std::printf("%s %g %g %g %g\n", QFile::encodeName(file.fileName()).constData(), double(left),
                double(top), double(right), double(bottom));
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

int trim(const QStringList &args)
{
    const QFileInfoList files = imageFiles(args);
    if (files.isEmpty())
        return 1;
    FreeImage_Initialise(FALSE);
    for (const QFileInfo &file : files) {
        FIBITMAP *bitmap = decode(file);
        if (!bitmap)
            continue;
        const unsigned short width = static_cast<unsigned short>(std::min(FreeImage_GetWidth(bitmap), 65535u));
        const unsigned short height = static_cast<unsigned short>(std::min(FreeImage_GetHeight(bitmap), 65535u));
        Tilewright::Image image(width, height, Tilewright::RGBA_U8);
        Tilewright::Type type;
        if (typeOf(bitmap, &type)) {
            image.m_sourceType = type;
            image.setFormat(type);
            image.setBitmap(bitmap);
        }
        FreeImage_Unload(bitmap);
        const Tilewright::Image::Rect box = image.trim(QRect(0, 0, image.width(), image.height()));
        printBox(file, box.left, box.top, box.right, box.bottom);
    }
    FreeImage_DeInitialise();
    std::fflush(stdout);
    return 0;
}

int trimFloor(const QStringList &args)
{
    const QFileInfoList files = imageFiles(args);
    if (files.isEmpty())
        return 1;
    FreeImage_Initialise(FALSE);
    for (const QFileInfo &file : files) {
        FIBITMAP *bitmap = decode(file);
        if (!bitmap)
            continue;
        FIBITMAP *words = FreeImage_GetBPP(bitmap) == 32 && FreeImage_GetImageType(bitmap) == FIT_BITMAP
            ? bitmap : FreeImage_ConvertTo32Bits(bitmap);
        float left = 3.4028235e38f, top = 3.4028235e38f, right = -3.4028235e38f, bottom = -3.4028235e38f;
        if (words) {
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
                left = std::min(left, float(first));
                right = std::max(right, float(last));
                top = std::min(top, float(y));
                bottom = std::max(bottom, float(y));
            }
            if (words != bitmap)
                FreeImage_Unload(words);
        }
        FreeImage_Unload(bitmap);
        printBox(file, left, top, right, bottom);
    }
    FreeImage_DeInitialise();
    std::fflush(stdout);
    return 0;
}

} // namespace

TW_BENCH_OP("trim", "DIR", trim);
TW_BENCH_OP("trimfloor", "DIR", trimFloor);
