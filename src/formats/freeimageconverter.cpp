#include "formats/freeimageconverter.h"

#include "common/reporterror.h"
#include "formats/converters.h"
#include "formats/imageheadercheck.h"
#include "formats/sourcefile.h"
#include "formats/supported.h"
#include "image/buffer.h"
#include "image/image.h"
#include "image/limits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QObject>
#include <QSaveFile>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace Tilewright {

namespace {

// Largest file read, and largest spare image, kept for the next open.
constexpr long long kKeptReadBytes = 8ll << 20;
constexpr long long kKeptSpareBytes = 16ll << 20;

// Owns one FreeImage bitmap.
struct BitmapHolder
{
    explicit BitmapHolder(FIBITMAP *bitmap = nullptr) : dib(bitmap) {}
    BitmapHolder(const BitmapHolder &) = delete;
    BitmapHolder &operator=(const BitmapHolder &) = delete;
    ~BitmapHolder() { reset(); }
    void reset(FIBITMAP *bitmap = nullptr)
    {
        if (dib)
            FreeImage_Unload(dib);
        dib = bitmap;
    }
    FIBITMAP *dib;
};

// A BMP whose pixels are laid out by bit masks (BI_BITFIELDS or
// BI_ALPHABITFIELDS) under a Windows information header.
bool isBitFieldsBmp(const unsigned char *data, long long size)
{
    if (size < 14 + 20 || data[0] != 'B' || data[1] != 'M')
        return false;
    const auto read32 = [data](int at) {
        return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8
            | std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24;
    };
    const std::uint32_t headerSize = read32(14);
    if (headerSize < 40 || headerSize == 64)
        return false;
    const std::uint32_t compression = read32(14 + 16);
    return compression == 3 || compression == 6;
}

// FreeImage 3.18 decodes no 32-bit BMP with a 124-byte header and an alpha
// mask, as common tools write them; Qt's reader does. The picture comes
// back as a 32-bit bitmap, alpha kept. Null when Qt cannot read it either.
FIBITMAP *bitFieldsBmpThroughQt(const unsigned char *data, long long size)
{
    if (size > std::numeric_limits<int>::max())
        return nullptr;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        return nullptr;
    QImageReader reader(&device, "bmp");
    QImage picture = reader.read();
    if (picture.isNull())
        return nullptr;
    // Bytes blue, green, red, alpha in memory: FreeImage's 32-bit layout.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    return FreeImage_ConvertFromRawBits(picture.bits(), picture.width(), picture.height(),
                                        picture.bytesPerLine(), 32, FI_RGBA_RED_MASK,
                                        FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
}

// Owns one FreeImage memory stream.
struct MemoryHolder
{
    explicit MemoryHolder(FIMEMORY *stream) : memory(stream) {}
    MemoryHolder(const MemoryHolder &) = delete;
    MemoryHolder &operator=(const MemoryHolder &) = delete;
    ~MemoryHolder() { close(); }
    void close()
    {
        if (memory)
            FreeImage_CloseMemory(memory);
        memory = nullptr;
    }
    FIMEMORY *memory;
};

QString nativePath(const QUrl &url)
{
    return QDir::toNativeSeparators(url.toLocalFile());
}

// The extension after the last "." of the path's file name, lower case; empty
// when a "/" comes first. The first character is never looked at, so a name
// such as ".png" alone has no extension.
QString extensionOf(const QString &path)
{
    for (int i = path.size() - 1; i > 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('/'))
            return QString();
        if (c == QLatin1Char('.'))
            return path.mid(i + 1).toLower();
    }
    return QString();
}

int imageWidth(const Image &image)
{
    return int(image.m_extent.right - image.m_extent.left);
}

int imageHeight(const Image &image)
{
    return int(image.m_extent.bottom - image.m_extent.top);
}

// True when the image's pixel buffer holds at least width x height pixels of
// bytesPerPixel bytes.
bool hasPixels(const Image &image, int bytesPerPixel)
{
    if (!image.m_pixels.m_data)
        return false;
    const long long needed = (long long)imageWidth(image) * imageHeight(image) * bytesPerPixel;
    return needed > 0 && image.m_pixels.m_size >= needed;
}

// A new image of the same size and the given type holding image's pixels.
std::unique_ptr<Image> convertedTo(const Image &image, Type type)
{
    auto working = std::make_unique<Image>(static_cast<unsigned short>(imageWidth(image)),
                                           static_cast<unsigned short>(imageHeight(image)), type);
    working->clear();
    working->blitRect(0, 0, image);
    return working;
}

// A FreeImage bitmap of 24 or 32 bits per pixel from RGB_U8 or RGBA_U8 pixel
// data whose bytes are red, green, blue (, alpha). Rows of both are bottom-up;
// FreeImage's scan lines hold blue, green, red (, alpha).
FIBITMAP *bitmapFrom(const Image &image)
{
    const int bytesPerPixel = image.m_type == RGBA_U8 ? 4 : 3;
    const int width = imageWidth(image);
    const int height = imageHeight(image);
    FIBITMAP *bitmap = FreeImage_Allocate(width, height, bytesPerPixel * 8, FI_RGBA_RED_MASK,
                                          FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (!bitmap)
        return nullptr;
    const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
    for (int row = 0; row < height; ++row) {
        const unsigned char *source = image.m_pixels.m_data + size_t(row) * rowBytes;
        BYTE *line = FreeImage_GetScanLine(bitmap, row);
#if FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_BGR
        if (bytesPerPixel == 4) {
            // Red, green, blue, alpha bytes to blue, green, red, alpha: a
            // word at a time, which the compiler turns into vector code.
            for (int x = 0; x < width; ++x) {
                std::uint32_t word;
                std::memcpy(&word, source + size_t(x) * 4, 4);
                word = (word & 0xFF00FF00u) | ((word & 0xFFu) << 16) | ((word >> 16) & 0xFFu);
                std::memcpy(line + size_t(x) * 4, &word, 4);
            }
            continue;
        }
#endif
        for (int x = 0; x < width; ++x) {
            line[FI_RGBA_RED] = source[0];
            line[FI_RGBA_GREEN] = source[1];
            line[FI_RGBA_BLUE] = source[2];
            if (bytesPerPixel == 4)
                line[FI_RGBA_ALPHA] = source[3];
            source += bytesPerPixel;
            line += bytesPerPixel;
        }
    }
    return bitmap;
}

// A FreeImage bitmap of 24 or 32 bits per pixel over the pixel storage of an
// RGBA_U8 image whose bytes are in their stored blue, green, red, alpha
// order, which is FreeImage's own: nothing is copied. For 24 bits each row is
// first packed in place into a scan line of blue, green, red, padded with
// zeros to FreeImage's pitch, which leaves the image's pixels meaningless.
// Null where FreeImage's layout is another (the caller then copies).
FIBITMAP *bitmapOver(Image &image, unsigned bpp)
{
#if FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_BGR
    const int width = imageWidth(image);
    const int height = imageHeight(image);
    const size_t rowBytes = size_t(width) * 4;
    // FreeImage_GetPitch of a bitmap it allocates itself.
    const size_t pitch = bpp == 32 ? rowBytes : (size_t(width) * 3 + 3) & ~size_t(3);
    unsigned char *bits = image.m_pixels.m_data;
    // Wrapped first: a refusal leaves the pixels as they were.
    FIBITMAP *bitmap = FreeImage_ConvertFromRawBitsEx(FALSE, bits, FIT_BITMAP, width, height,
                                                      int(pitch), bpp, FI_RGBA_RED_MASK,
                                                      FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE);
    if (bitmap && bpp == 24) {
        // Forward: every scan line starts at or before its source row, and
        // each pixel is read before a later one's bytes are written over it.
        for (int row = 0; row < height; ++row) {
            const unsigned char *source = bits + size_t(row) * rowBytes;
            unsigned char *line = bits + size_t(row) * pitch;
            for (int x = 0; x < width; ++x, source += 4, line += 3) {
                line[0] = source[0];
                line[1] = source[1];
                line[2] = source[2];
            }
            std::memset(line, 0, pitch - size_t(width) * 3);
        }
    }
    return bitmap;
#else
    Q_UNUSED(image);
    Q_UNUSED(bpp);
    return nullptr;
#endif
}

// FreeImageIO over a file being written: every write goes on to it, and
// after the first failed one the rest are dropped; the file's error() tells
// of it. FreeImage is told of no failure, so that a full disk raises no
// message of FreeImage's own besides the save's record.
unsigned DLL_CALLCONV readNothing(void *, unsigned, unsigned, fi_handle)
{
    return 0;
}

unsigned DLL_CALLCONV writeToFile(void *buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto *file = static_cast<QFileDevice *>(handle);
    const qint64 bytes = qint64(size) * count;
    if (file->error() == QFileDevice::NoError && bytes > 0)
        file->write(static_cast<const char *>(buffer), bytes);
    return count;
}

int DLL_CALLCONV seekInFile(fi_handle handle, long offset, int origin)
{
    auto *file = static_cast<QFileDevice *>(handle);
    const qint64 base = origin == SEEK_CUR ? file->pos() : origin == SEEK_END ? file->size() : 0;
    return file->seek(base + offset) ? 0 : -1;
}

long DLL_CALLCONV tellInFile(fi_handle handle)
{
    return long(static_cast<QFileDevice *>(handle)->pos());
}

// FreeImage_GetColorType, with a faster look at the alpha of a 32-bit
// bitmap (FreeImage asks for the width again at every pixel): FIC_RGB when
// every pixel is opaque, else FIC_RGBALPHA.
FREE_IMAGE_COLOR_TYPE colorTypeOf(FIBITMAP *bitmap)
{
    const FIICCPROFILE *profile = FreeImage_GetICCProfile(bitmap);
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP || FreeImage_GetBPP(bitmap) != 32
        || !FreeImage_HasPixels(bitmap) || (profile && (profile->flags & FIICC_COLOR_IS_CMYK)))
        return FreeImage_GetColorType(bitmap);
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE *alpha = FreeImage_GetScanLine(bitmap, int(y)) + FI_RGBA_ALPHA;
        unsigned char all = 0xFF;
        for (unsigned x = 0; x < width; ++x)
            all &= alpha[size_t(x) * 4];
        if (all != 0xFF)
            return FIC_RGBALPHA;
    }
    return FIC_RGB;
}

// False when the file system reports that the written data cannot be kept
// (out of space or quota, an I/O error); a file system that cannot sync at
// all counts as kept.
bool syncedToDisk(QFileDevice &file, QString *reason)
{
    const int handle = file.handle();
    if (handle < 0)
        return true;
    if (::fsync(handle) == 0)
        return true;
    const int error = errno;
    if (error != EIO && error != ENOSPC && error != EDQUOT && error != EFBIG)
        return true;
    *reason = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

// The description of a failed write: what failed, then why.
QString withCause(const QString &text, const QString &cause)
{
    return cause.isEmpty() ? text : text + QLatin1Char('\n') + cause;
}

// An error record for a source file refused before it was decoded; a
// missing file is an ordinary failure and raises none. True when a record
// was raised.
bool reportRefusal(ImageHeaderCheck::Verdict verdict, const QString &path, const QString &reason)
{
    if (verdict == ImageHeaderCheck::Verdict::Plausible
        || verdict == ImageHeaderCheck::Verdict::Missing)
        return false;
    reportError(ImageHeaderCheck::title(verdict),
                ImageHeaderCheck::description(verdict, path, reason));
    return true;
}

} // namespace

FreeImageConverter::FreeImageConverter() = default;
FreeImageConverter::~FreeImageConverter() = default;

std::vector<std::shared_ptr<IFileFormat>> FreeImageConverter::supports(bool all) const
{
    return Supported::stillImageFormats(all);
}

bool FreeImageConverter::hasFormat() const
{
    return m_format != FIF_UNKNOWN;
}

bool FreeImageConverter::holds(const QUrl &url) const
{
    return m_format != FIF_UNKNOWN && url == m_url;
}

void FreeImageConverter::forget()
{
    // Kept as the spare when small and nobody else holds it, as a decode
    // keeps the picture it replaces.
    if (m_image && m_image.use_count() == 1 && m_image->m_pixels.m_size <= kKeptSpareBytes)
        m_spare = std::move(m_image);
    m_image.reset();
    m_url = QUrl();
    m_format = FIF_UNKNOWN;
    m_refusalReported = false;
}

bool FreeImageConverter::refusalReported() const
{
    return m_refusalReported;
}

std::shared_ptr<Image> FreeImageConverter::getImage() const
{
    return m_image;
}

void FreeImageConverter::setImage(const Image &image)
{
    m_image = std::make_shared<Image>(image);
}

void FreeImageConverter::setImage(Image &&image)
{
    m_image = std::make_shared<Image>(image);
}

void FreeImageConverter::open(const QUrl &url)
{
    // A file once decoded is not read again until another URL was opened in
    // between; a URL that failed is tried again.
    if (url == m_url && m_format != FIF_UNKNOWN)
        return;
    m_url = url;
    m_format = FIF_UNKNOWN;
    m_refusalReported = false;

    // Only a regular file of a sane size is read at all: a named pipe would
    // block the open for ever.
    const QString path = nativePath(url);
    SourceFile source;
    const ImageHeaderCheck::Verdict opened = source.open(path);
    if (opened != ImageHeaderCheck::Verdict::Plausible) {
        m_refusalReported = reportRefusal(opened, path, QString());
        return;
    }
    if (source.size() <= 0)
        return;

    // The format and the header first, from the file's first bytes (and for
    // a PNG its chunks' lengths and types): a file that is no picture, or
    // one that cannot hold what it claims, is refused before the rest of it
    // is read, whatever its size.
    const FREE_IMAGE_FORMAT sourceFormat = source.format();
    if (sourceFormat == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(sourceFormat))
        return;
    const ImageHeaderCheck early(sourceFormat, source);
    if (!early.plausible()) {
        m_refusalReported = reportRefusal(early.verdict(), path, early.reason());
        return;
    }
    const long long toRead = early.bytesToDecode();

    // The bytes the decoder reads go into storage kept from the last open:
    // reading a run of frames then reuses one mapped file instead of making
    // one each. They are checked again: the file may have changed since.
    const long long size = source.readInto(m_readBuffer, toRead);
    struct DropLargeReadBuffer
    {
        std::unique_ptr<Buffer> &buffer;
        ~DropLargeReadBuffer()
        {
            if (buffer && buffer->m_size > kKeptReadBytes)
                buffer.reset();
        }
    } dropLarge{m_readBuffer};
    if (size <= 0 || size > (long long)std::numeric_limits<DWORD>::max())
        return;

    MemoryHolder stream(FreeImage_OpenMemory(m_readBuffer->m_data, DWORD(size)));
    if (!stream.memory)
        return;

    // The format comes from the content, never from the file name.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream.memory, 0);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return;

    // The header first: a file that cannot hold what it claims is refused
    // before the decoder allocates for it or reads past its end.
    const ImageHeaderCheck check(format, m_readBuffer->m_data, size, &early);
    if (!check.plausible()) {
        m_refusalReported = reportRefusal(check.verdict(), path, check.reason());
        return;
    }
    if (const Buffer *replacement = check.replacement()) {
        stream.close();
        stream.memory = FreeImage_OpenMemory(replacement->m_data, DWORD(replacement->m_size));
        if (!stream.memory)
            return;
    }

    BitmapHolder decoded;
    if (format == FIF_HDR) {
        stream.close();
        decoded.reset(FreeImage_Load(FIF_HDR, path.toUtf8().constData(), 0));
    } else {
        // PNG pixels keep their stored values: no correction from the file's
        // gamma to the display's.
        decoded.reset(FreeImage_LoadFromMemory(format, stream.memory,
                                               format == FIF_PNG ? PNG_IGNOREGAMMA : 0));
    }
    stream.close();
    if (!decoded.dib && format == FIF_BMP) {
        const Buffer *replacement = check.replacement();
        const unsigned char *bytes = replacement ? replacement->m_data : m_readBuffer->m_data;
        const long long count = replacement ? replacement->m_size : size;
        if (bytes && isBitFieldsBmp(bytes, count))
            decoded.reset(bitFieldsBmpThroughQt(bytes, count));
    }
    if (!decoded.dib)
        return;
    if (check.pngGreyKey() >= 0 && FreeImage_GetBPP(decoded.dib) == 8) {
        // FreeImage widens grey of 1, 2 or 4 bits to 8 but leaves the tRNS
        // grey at its narrow value; make the widened value the transparent one.
        BYTE table[256];
        std::memset(table, 0xFF, sizeof table);
        table[check.pngGreyKey()] = 0;
        FreeImage_SetTransparencyTable(decoded.dib, table, 256);
    }

    // Formats without a header-only load meet the size limits here.
    const unsigned long long width = FreeImage_GetWidth(decoded.dib);
    const unsigned long long height = FreeImage_GetHeight(decoded.dib);
    if (width > ImageHeaderCheck::kMaxSide || height > ImageHeaderCheck::kMaxSide
        || width * height > ImageHeaderCheck::kMaxPixels) {
        m_refusalReported = reportRefusal(ImageHeaderCheck::Verdict::TooManyPixels, path,
                      ImageHeaderCheck::sizeRefusal(width, height));
        return;
    }

    if (importBitmap(decoded.dib))
        m_format = format;
}

bool FreeImageConverter::importBitmap(FIBITMAP *bitmap)
{
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    if (width > maxImageSide || height > maxImageSide)
        return false;

    // The key colour comes from the decoded file itself.
    std::array<float, 3> keyColor{{0.0f, 0.0f, 0.0f}};
    RGBQUAD background;
    if (FreeImage_GetBackgroundColor(bitmap, &background)) {
        keyColor = {{background.rgbRed / 255.0f, background.rgbGreen / 255.0f,
                     background.rgbBlue / 255.0f}};
    }

    // Bring the bitmap into a form that setBitmap takes: float pictures are
    // tone-mapped to 24 bits, 16-bit grey keeps its high byte.
    BitmapHolder working;
    FIBITMAP *source = bitmap;
    const FREE_IMAGE_TYPE imageType = FreeImage_GetImageType(bitmap);
    switch (imageType) {
    case FIT_FLOAT:
    case FIT_RGBF:
    case FIT_RGBAF:
        working.reset(FreeImage_ToneMapping(bitmap, FITMO_DRAGO03, 0, 0));
        source = working.dib;
        break;
    case FIT_UINT16:
        working.reset(FreeImage_ConvertTo8Bits(bitmap));
        source = working.dib;
        break;
    case FIT_BITMAP:
    case FIT_RGB16:
    case FIT_RGBA16:
        break;
    default:
        // Other sample types (signed, 32-bit integer, double, complex) have no
        // picture we could show.
        return false;
    }
    if (!source)
        return false;

    Type type;
    switch (colorTypeOf(source)) {
    case FIC_RGB:
        type = RGB_U8;
        break;
    case FIC_RGBALPHA:
        type = RGBA_U8;
        break;
    case FIC_PALETTE:
        type = PALETTE_8;
        break;
    case FIC_MINISBLACK:
    case FIC_MINISWHITE:
        // Grey pictures are shown as their colours, with the transparency
        // of a tRNS grey value.
        if (FreeImage_GetImageType(source) != FIT_BITMAP || FreeImage_GetBPP(source) > 8)
            return false;
        type = FreeImage_IsTransparent(source) ? RGBA_U8 : RGB_U8;
        break;
    default:
        // CMYK and anything else cannot be shown as it is.
        return false;
    }

    // Filled aside, so a failure keeps the current image.
    std::shared_ptr<Image> image = imageToFill(width, height, type != PALETTE_8);
    image->m_keyColor = keyColor;
    image->m_sourceType = type;
    image->setFormat(type);
    if (!image->setBitmap(source) || !image->m_pixels.m_data) {
        m_spare = std::move(image); // nobody saw it
        return false;
    }
    // The replaced image is kept for the next decode unless someone else
    // still holds it (a frame being exported, a picture being shown).
    m_spare.reset();
    if (m_image && m_image.use_count() == 1 && m_image->m_pixels.m_size <= kKeptSpareBytes)
        m_spare = std::move(m_image);
    m_image = std::move(image);
    return true;
}

std::shared_ptr<Image> FreeImageConverter::imageToFill(unsigned width, unsigned height, bool packed)
{
    std::shared_ptr<Image> spare = std::move(m_spare);
    // setBitmap fills an RGBA_U8 image of the same size in place; a palette
    // picture gets storage of its own either way.
    if (packed && spare && spare.use_count() == 1 && spare->m_type == RGBA_U8
        && !spare->m_palette.m_data && spare->m_pixels.m_data
        && spare->m_pixels.m_size == (long long)width * height * 4) {
        spare->m_extent = Image::Rect{0.0f, 0.0f, float(width), float(height)};
        spare->m_keyColor = {{0.0f, 0.0f, 0.0f}};
        return spare;
    }
    spare.reset();
    return std::make_shared<Image>(static_cast<unsigned short>(width),
                                   static_cast<unsigned short>(height), RGBA_U8);
}

void FreeImageConverter::save(const QUrl &url, const Image &image,
                              const std::optional<unsigned> &bitDepth) const
{
    write(url, image, bitDepth);
}

bool FreeImageConverter::write(const QUrl &url, const Image &image,
                               const std::optional<unsigned> &bitDepth) const
{
    const std::unique_ptr<QSaveFile> file = writeAside(url, image, bitDepth);
    return file && place(*file, url);
}

bool FreeImageConverter::writeStored(const QUrl &url, Image &image,
                                     const std::optional<unsigned> &bitDepth) const
{
    if (image.m_type != RGBA_U8) {
        image.swapRnB();
        return write(url, image, bitDepth);
    }
    const std::unique_ptr<QSaveFile> file = writeAside(url, image, &image, false, bitDepth);
    image.m_pixels = Buffer();
    return file && place(*file, url);
}

std::unique_ptr<QSaveFile> FreeImageConverter::writeAsideStored(const QUrl &url, Image &image,
                                                                const std::optional<unsigned> &bitDepth) const
{
    if (image.m_type != RGBA_U8) {
        image.swapRnB();
        return writeAside(url, image, bitDepth);
    }
    return writeAside(url, image, &image, true, bitDepth);
}

std::unique_ptr<QSaveFile> FreeImageConverter::writeAside(const QUrl &url, const Image &image,
                                                          const std::optional<unsigned> &bitDepth) const
{
    return writeAside(url, image, nullptr, false, bitDepth);
}

std::unique_ptr<QSaveFile> FreeImageConverter::writeAside(const QUrl &url, const Image &image,
                                                          Image *stored, bool keepStorage,
                                                          const std::optional<unsigned> &bitDepth) const
{
    const QString path = nativePath(url);

    if (bitDepth && *bitDepth != 8 && *bitDepth != 24 && *bitDepth != 32) {
        reportError(QObject::tr("Unsupported Save Bit Depth"),
                    QObject::tr("Could not save ") + path + QObject::tr(" with bit depth ")
                        + QString::number(*bitDepth));
        return nullptr;
    }

    // The registry's shared instance lists the writable formats.
    // Taken from the list itself rather than from the registry's instance,
    // so that writes on pool threads never reach the registry, which is the
    // GUI thread's.
    static const std::vector<std::shared_ptr<IFileFormat>> writable
        = Supported::stillImageFormats(false);
    const QString extension = extensionOf(path);
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    if (!extension.isEmpty()) {
        for (const auto &descriptor : writable) {
            if (descriptor->getExtension() == extension) {
                format = FREE_IMAGE_FORMAT(descriptor->getFormat());
                break;
            }
        }
    }
    if (format == FIF_UNKNOWN) {
        reportError(QObject::tr("Save Error Unknown Format"),
                    QObject::tr("Could not find format from ") + path);
        std::fputs(("Error saving " + path + "\n").toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return nullptr;
    }

    const auto reportNoSource = [&path] {
        reportError(QObject::tr("Save Error Could Create Source"),
                    QObject::tr("Could not create source from ") + path);
    };
    if (!image.m_pixels.m_data) {
        reportNoSource();
        return nullptr;
    }

    std::optional<unsigned> depth = bitDepth;
    // JPEG holds no alpha and FreeImage refuses 32-bit pictures for it: write
    // such a picture at 24 bits.
    if (format == FIF_JPEG
        && ((depth && *depth == 32) || (!depth && image.m_type == RGBA_U8)))
        depth = 24u;

    // Depth conversion into a working image of the wanted layout. Other
    // layouts (a palette) reach 24 bits through RGBA_U8, the one layout every
    // image can be blitted into.
    std::unique_ptr<Image> working;
    const Image *picture = &image;
    const auto convert = [&](Type type) {
        auto next = convertedTo(*picture, type);
        // The blit widens RGB_U8 into the stored blue, green, red order of
        // RGBA_U8; here the bytes must stay red, green, blue as handed over.
        if (picture->m_type == RGB_U8 && type == RGBA_U8)
            next->swapRnB();
        working = std::move(next);
        picture = working.get();
    };
    // A stored picture is RGBA_U8 and is packed to 24 bits in its own
    // storage instead.
    if (!stored && depth && (*depth == 24 || *depth == 32) && bitsPerPixel(image.m_type) != *depth) {
        if (*depth == 24 && image.m_type != RGBA_U8 && image.m_type != RGB_U8)
            convert(RGBA_U8);
        convert(*depth == 24 ? RGB_U8 : RGBA_U8);
    } else if (!stored && depth && *depth == 8 && image.m_type != RGBA_U8) {
        convert(RGBA_U8);
    }

    const bool packed = picture->m_type == RGBA_U8 || picture->m_type == RGB_U8;
    if (!picture->m_pixels.m_data
        || (packed && !hasPixels(*picture, picture->m_type == RGBA_U8 ? 4 : 3))) {
        reportNoSource();
        return nullptr;
    }

    const QString failedText = QStringLiteral("Could not save ") + path;
    BitmapHolder bitmap;
    if (packed) {
        if (stored) {
            bitmap.reset(bitmapOver(*stored, depth && *depth == 24 ? 24 : 32));
            // Not over the stored pixels after all: as write would.
            if (!bitmap.dib) {
                stored->swapRnB();
                stored = nullptr;
                if (depth && *depth == 24)
                    convert(RGB_U8);
            }
        }
        if (!bitmap.dib)
            bitmap.reset(bitmapFrom(*picture));
        if (bitmap.dib && depth && *depth == 8)
            bitmap.reset(FreeImage_ConvertTo8Bits(bitmap.dib));
    }
    if (!bitmap.dib) {
        reportError(QStringLiteral("FreeImage Save Encounted and Error Saving"), failedText);
        return nullptr;
    }
    // The grey picture is a copy of its own.
    if (stored && !keepStorage && depth && *depth == 8)
        stored->m_pixels = Buffer();

    // Encoded straight into a save file beside the target, so that a large
    // picture's encoded bytes never wait in memory: the target is replaced
    // only by a complete file, and an unfinished one is removed.
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        reportError(QStringLiteral("FreeImage cannot write to a protected dir"),
                    withCause(failedText, file->errorString()));
        return nullptr;
    }
    FreeImageIO io{readNothing, writeToFile, seekInFile, tellInFile};
    if (!FreeImage_SaveToHandle(format, bitmap.dib, &io, static_cast<fi_handle>(file.get()), 0)
        || file->size() == 0) {
        const QString cause =
            file->error() != QFileDevice::NoError ? file->errorString() : QString();
        file->cancelWriting();
        reportError(QStringLiteral("FreeImage Save Encounted and Error Saving"),
                    withCause(failedText, cause));
        return nullptr;
    }
    bitmap.reset();
    working.reset();
    if (stored && !keepStorage)
        stored->m_pixels = Buffer();

    // Every byte must be on the file system before commit(): commit flushes
    // Qt's buffer itself but renames even when that flush fails (a full
    // disk), which would replace the target by a truncated file.
    QString cause;
    bool written = file->flush() && file->error() == QFileDevice::NoError;
    if (!written)
        cause = file->errorString();
    else
        written = syncedToDisk(*file, &cause);
    if (!written) {
        file->cancelWriting();
        reportError(QStringLiteral("FreeImage Save Encounted and Error Saving"), withCause(failedText, cause));
        return nullptr;
    }
    return file;
}

bool FreeImageConverter::place(QSaveFile &file, const QUrl &url) const
{
    if (file.commit())
        return true;
    reportError(QStringLiteral("FreeImage cannot write to a protected dir"),
                withCause(QStringLiteral("Could not save ") + nativePath(url), file.errorString()));
    return false;
}

} // namespace Tilewright
