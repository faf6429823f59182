// libFuzzer target: bytes as a still-image source file, through the
// converter's open and the image operations that the trimmer, the exporter
// and the tiles apply to what it decodes. Built only with -DTW_FUZZ=ON (clang);
// `make fuzz` runs it.
//
// The image operations run on pictures of up to kMaxOperatedPixels pixels
// (of any shape, so a side of 65535 still meets them): on larger ones they
// walk the same code over more pixels and only slow the run down. The
// decode and the import into an image run for every size.

#include "formats/freeimageconverter.h"
#include "image/image.h"

#include <FreeImage.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Tilewright;

namespace {

QTemporaryDir *workDir = nullptr;

constexpr long long kMaxOperatedPixels = 1 << 18;

void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}
void quietFreeImage(FREE_IMAGE_FORMAT, const char *) {}

// A rectangle inside (mostly) or across the edges of a width x height
// image, chosen by four bytes of the input.
QRect rectFrom(const std::uint8_t *bytes, int width, int height)
{
    const int x = width ? bytes[0] % (width + 2) - 1 : 0;
    const int y = height ? bytes[1] % (height + 2) - 1 : 0;
    const int w = bytes[2] % (width + 3);
    const int h = bytes[3] % (height + 3);
    return QRect(x, y, w, h);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(quietMessages);
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage(quietFreeImage);
    workDir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The format is read from the content: one name serves every input.
    const QString path = workDir->filePath(QStringLiteral("input.png"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    FreeImageConverter converter;
    converter.open(QUrl::fromLocalFile(path));
    if (!converter.hasFormat())
        return 0;
    const std::shared_ptr<Image> image = converter.getImage();
    if (!image)
        return 0;

    const int width = image->width();
    const int height = image->height();
    if ((long long)width * height > kMaxOperatedPixels)
        return 0;
    std::uint8_t pick[8] = {};
    for (std::size_t i = 0; i < 8 && i < size; ++i)
        pick[i] = data[size - 1 - i];

    const QRect whole(0, 0, width, height);
    image->trim(whole);
    image->trim(rectFrom(pick, width, height));

    const std::shared_ptr<Image> part = image->copyRect(rectFrom(pick + 4, width, height));
    std::vector<std::shared_ptr<Image>> images{image};
    if (part)
        images.push_back(part);
    Image::multiTrim(whole, images);

    if (part && part->m_pixels.m_data) {
        Image sheet(static_cast<unsigned short>(width + 2), static_cast<unsigned short>(height + 2),
                    RGBA_U8);
        sheet.clear();
        sheet.blitRect(static_cast<unsigned short>(pick[0] % 3),
                       static_cast<unsigned short>(pick[1] % 3), *part);
        sheet.swapRnB();
    }

    const QImage picture = *image;
    (void)picture.pixel(0, 0);
    Image swapped(*image);
    swapped.swapRnB();
    return 0;
}
