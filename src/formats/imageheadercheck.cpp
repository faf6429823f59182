#include "formats/imageheadercheck.h"

#include "formats/sourcefile.h"

#include <QDir>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tilewright {

namespace {

// Deflate packs at most 258 bytes into about 2 bits: a little over 1032 to 1.
// The slack covers the stream's header, its check sum and tiny pictures.
constexpr unsigned long long kMaxDeflateRatio = 1032;
constexpr unsigned long long kDeflateSlack = 4096;

unsigned read16le(const unsigned char *p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

unsigned long read32le(const unsigned char *p)
{
    return (unsigned long)read16le(p) | (unsigned long)read16le(p + 2) << 16;
}

unsigned long read32be(const unsigned char *p)
{
    return (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3];
}

void write32le(unsigned char *p, unsigned long value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

QString sizeText(unsigned long long width, unsigned long long height)
{
    return QStringLiteral("%1 x %2").arg(width).arg(height);
}

// A chunk type as the PNG decoder takes it: four letters.
bool isChunkType(const unsigned char *type)
{
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = type[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Whether a PBM, PGM or PPM header starts the file: else FreeImage's decode
// fails on its own.
bool isPnmStart(const unsigned char *data, long long size)
{
    return size >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6';
}

// FreeImage's header-only load of the size bytes at data; null when it
// fails (or the format has none).
FIBITMAP *headerOnlyFromMemory(FREE_IMAGE_FORMAT format, const unsigned char *data, long long size)
{
    if (size > (long long)0xFFFFFFFFll)
        return nullptr;
    FIMEMORY *stream = FreeImage_OpenMemory(const_cast<BYTE *>(data), DWORD(size));
    if (!stream)
        return nullptr;
    FIBITMAP *header = FreeImage_LoadFromMemory(format, stream, FIF_LOAD_NOPIXELS);
    FreeImage_CloseMemory(stream);
    return header;
}

// The same load through the file's own stream: only the bytes the header
// needs are read.
FIBITMAP *headerOnlyFromFile(FREE_IMAGE_FORMAT format, SourceFile &file)
{
    return FreeImage_LoadFromHandle(format, file.io(), file.handle(), FIF_LOAD_NOPIXELS);
}

struct Picture
{
    unsigned long long width = 0;
    unsigned long long height = 0;
    FREE_IMAGE_TYPE type = FIT_UNKNOWN;
};

// The size and type of a header-only bitmap, which is released; false for
// none.
bool pictureOf(FIBITMAP *header, Picture &picture)
{
    if (!header)
        return false;
    picture.width = FreeImage_GetWidth(header);
    picture.height = FreeImage_GetHeight(header);
    picture.type = FreeImage_GetImageType(header);
    FreeImage_Unload(header);
    return true;
}

} // namespace

ImageHeaderCheck::Verdict ImageHeaderCheck::openRegularFile(const QString &path, QFile &file)
{
    file.close();
    if (path.isEmpty())
        return Verdict::Missing;
    // Opened without blocking, so that a named pipe without a writer cannot
    // hold us; what was opened is then looked at, not what the name named a
    // moment before.
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Opening a named pipe for reading does not block; a socket cannot
        // be opened at all: tell it from a missing file.
        struct stat info;
        if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return Verdict::NotAFile;
        return Verdict::Missing;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return Verdict::Missing;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Verdict::NotAFile;
    }
    if (info.st_size > kMaxFileBytes) {
        ::close(fd);
        return Verdict::FileTooLarge;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Verdict::Missing;
    }
    return Verdict::Plausible;
}

ImageHeaderCheck::ImageHeaderCheck(FREE_IMAGE_FORMAT format, const unsigned char *data,
                                   long long size, const ImageHeaderCheck *first)
    : m_decodeBytes(std::max(size, 0ll))
{
    if (!data || size <= 0) {
        refuse(Verdict::Damaged, QObject::tr("the file is empty"));
        return;
    }
    switch (format) {
    case FIF_PNG:
        checkPng(
            [data, size](long long offset, long long count) -> const unsigned char * {
                return offset >= 0 && count >= 0 && offset <= size - count ? data + offset : nullptr;
            },
            size);
        break;
    case FIF_BMP:
        checkBmp(data, size);
        break;
    case FIF_TARGA:
        checkTarga(data, size, true);
        break;
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
        checkPnm(format, data, size, first);
        break;
    case FIF_PSD:
        checkPsd(data, size);
        if (plausible())
            checkOther(format, data, size, first);
        break;
    default:
        checkOther(format, data, size, first);
        break;
    }
}

ImageHeaderCheck::ImageHeaderCheck(FREE_IMAGE_FORMAT format, SourceFile &file)
    : m_decodeBytes(file.size())
{
    const long long size = file.size();
    const unsigned char *head = file.head();
    if (size <= 0) {
        refuse(Verdict::Damaged, QObject::tr("the file is empty"));
        return;
    }
    switch (format) {
    case FIF_PNG:
        checkPng([&file](long long offset, long long count) { return file.bytesAt(offset, count); },
                 size);
        break;
    case FIF_BMP:
        checkBmp(head, size);
        break;
    case FIF_TARGA:
        checkTarga(head, size, false);
        break;
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
        if (isPnmStart(head, file.headSize()))
            checkHeaderOnly(format, file);
        break;
    case FIF_PSD:
        checkPsdHeader(head, size);
        break;
    default:
        if (format != FIF_UNKNOWN && FreeImage_FIFSupportsNoPixels(format))
            checkHeaderOnly(format, file);
        break;
    }
}

void ImageHeaderCheck::checkHeaderOnly(FREE_IMAGE_FORMAT format, SourceFile &file)
{
    Picture picture;
    m_headerLoaded = pictureOf(headerOnlyFromFile(format, file), picture);
    m_headerFormat = format;
    m_headerFileSize = file.size();
    m_headerWidth = picture.width;
    m_headerHeight = picture.height;
    m_headerType = picture.type;
    m_headerReach = file.reach();
    m_headerBytes = m_headerReach <= file.headSize() ? file.head() : nullptr;
    if (m_headerLoaded)
        checkSize(picture.width, picture.height);
}

bool ImageHeaderCheck::headerOnly(FREE_IMAGE_FORMAT format, const unsigned char *data,
                                  long long size, const ImageHeaderCheck *first,
                                  unsigned long long &width, unsigned long long &height,
                                  FREE_IMAGE_TYPE &type) const
{
    if (first && first->m_headerFormat == format && first->m_headerFileSize == size
        && first->m_headerBytes && first->m_headerReach <= size
        && std::memcmp(data, first->m_headerBytes, std::size_t(first->m_headerReach)) == 0) {
        width = first->m_headerWidth;
        height = first->m_headerHeight;
        type = first->m_headerType;
        return first->m_headerLoaded;
    }
    Picture picture;
    if (!pictureOf(headerOnlyFromMemory(format, data, size), picture))
        return false;
    width = picture.width;
    height = picture.height;
    type = picture.type;
    return true;
}

void ImageHeaderCheck::refuse(Verdict verdict, const QString &reason)
{
    if (m_verdict != Verdict::Plausible)
        return;
    m_verdict = verdict;
    m_reason = reason;
    m_replacement.reset();
}

QString ImageHeaderCheck::sizeRefusal(unsigned long long width, unsigned long long height)
{
    if (width > kMaxSide || height > kMaxSide)
        return QObject::tr("its picture of %1 pixels has a side longer than %2 pixels")
            .arg(sizeText(width, height))
            .arg(kMaxSide);
    if (width * height > kMaxPixels)
        return QObject::tr("its picture of %1 pixels is larger than the limit of %2 pixels")
            .arg(sizeText(width, height))
            .arg(kMaxPixels);
    return QString();
}

bool ImageHeaderCheck::checkSize(unsigned long long width, unsigned long long height)
{
    const QString refusal = sizeRefusal(width, height);
    if (!refusal.isEmpty())
        refuse(Verdict::TooManyPixels, refusal);
    return refusal.isEmpty();
}

template <class BytesAt>
void ImageHeaderCheck::checkPng(BytesAt &&bytesAt, long long size)
{
    // Signature, then chunks: length (big-endian), type (four letters: the
    // decoder fails on any other), data, check sum. The decoder reads up to
    // the end of IEND.
    long long offset = 8;
    bool first = true;
    unsigned long long width = 0, height = 0, bitsPerPixel = 0;
    unsigned depth = 0, colourType = 0;
    unsigned long long compressed = 0;
    const auto pastEnd = [this] {
        refuse(Verdict::Damaged, QObject::tr("a chunk runs past the end of the file"));
    };
    while (offset < size) {
        const unsigned char *header = bytesAt(offset, 8);
        if (!header) {
            pastEnd();
            return;
        }
        const unsigned long long length = read32be(header);
        unsigned char type[4];
        std::memcpy(type, header + 4, 4);
        if (length > 0x7FFFFFFFull) {
            pastEnd();
            return;
        }
        if (!first && !isChunkType(type)) {
            refuse(Verdict::Damaged, QObject::tr("a chunk's type is broken"));
            return;
        }
        if ((unsigned long long)(size - offset) < 12 + length) {
            pastEnd();
            return;
        }
        const long long at = offset + 8;
        if (first) {
            const unsigned char *body = length == 13 ? bytesAt(at, 13) : nullptr;
            if (std::memcmp(type, "IHDR", 4) != 0 || !body) {
                refuse(Verdict::Damaged, QObject::tr("its header chunk is missing"));
                return;
            }
            width = read32be(body);
            height = read32be(body + 4);
            depth = body[8];
            static const unsigned channels[7] = {1, 0, 3, 1, 2, 0, 4};
            colourType = body[9];
            bitsPerPixel = colourType < 7 ? channels[colourType] * depth : 0;
            if (width == 0 || height == 0 || bitsPerPixel == 0) {
                refuse(Verdict::Damaged, QObject::tr("its header chunk is broken"));
                return;
            }
            if (!checkSize(width, height))
                return;
            first = false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            m_decodeBytes = at + (long long)length + 4;
            break;
        } else if (std::memcmp(type, "tRNS", 4) == 0 && colourType == 0 && depth < 8
                   && length >= 2) {
            if (const unsigned char *body = bytesAt(at, 2)) {
                const unsigned grey = (unsigned(body[0]) << 8 | body[1]) & ((1u << depth) - 1);
                m_pngGreyKey = int(grey * 255 / ((1u << depth) - 1));
            }
        }
        offset += 12 + (long long)length;
    }
    if (first) {
        refuse(Verdict::Damaged, QObject::tr("its header chunk is missing"));
        return;
    }
    // The rows without their filter bytes: less than the decoder inflates.
    const unsigned long long raw = height * ((width * bitsPerPixel + 7) / 8);
    if (raw > compressed * kMaxDeflateRatio + kDeflateSlack) {
        refuse(Verdict::Damaged,
               QObject::tr("the file is too small for the picture of %1 pixels its header claims")
                   .arg(sizeText(width, height)));
    }
}

void ImageHeaderCheck::checkBmp(const unsigned char *data, long long size)
{
    // File header (14 bytes), then an information header whose first field
    // is its own size.
    if (size < 14 + 12) {
        refuse(Verdict::Damaged, QObject::tr("its header is cut short"));
        return;
    }
    const unsigned long pixelOffset = read32le(data + 10);
    const unsigned long headerSize = read32le(data + 14);
    if (headerSize < 12 || (long long)(14 + headerSize) > size) {
        refuse(Verdict::Damaged, QObject::tr("its header is cut short"));
        return;
    }
    unsigned long long width, height;
    unsigned bitCount;
    unsigned long compression = 0;
    const unsigned char *info = data + 14;
    if (headerSize == 12) {
        width = read16le(info + 4);
        height = read16le(info + 6);
        bitCount = read16le(info + 10);
    } else if (headerSize >= 16) {
        const auto w = static_cast<std::int32_t>(read32le(info + 4));
        const auto h = static_cast<std::int32_t>(read32le(info + 8));
        width = (unsigned long long)(w < 0 ? -(long long)w : (long long)w);
        height = (unsigned long long)(h < 0 ? -(long long)h : (long long)h);
        bitCount = read16le(info + 14);
        if (headerSize >= 20)
            compression = read32le(info + 16);
    } else {
        refuse(Verdict::Damaged, QObject::tr("its header is broken"));
        return;
    }
    if (width == 0 || height == 0) {
        refuse(Verdict::Damaged, QObject::tr("its header is broken"));
        return;
    }
    if (!checkSize(width, height))
        return;

    // Uncompressed rows (plain or with bit fields; for the 64-byte header
    // only plain) are each padded to 4 bytes; the last one may lack its
    // padding. Run-length pictures may end early on purpose: only the
    // pixel budget holds for them.
    const bool os2 = headerSize == 16 || headerSize == 64;
    const bool uncompressed = compression == 0 || (!os2 && (compression == 3 || compression == 6));
    if (!uncompressed || bitCount == 0)
        return;
    const unsigned long long rowBits = width * bitCount;
    const unsigned long long stride = (rowBits + 31) / 32 * 4;
    const unsigned long long needed = stride * (height - 1) + (rowBits + 7) / 8;
    unsigned long long start = 14 + headerSize;
    if (pixelOffset >= start && (long long)pixelOffset <= size)
        start = pixelOffset;
    if ((unsigned long long)size - start < needed) {
        refuse(Verdict::Damaged,
               QObject::tr("the file is too small for the picture of %1 pixels its header claims")
                   .arg(sizeText(width, height)));
    }
}

void ImageHeaderCheck::checkTarga(const unsigned char *data, long long size, bool walk)
{
    // An 18-byte header: id length, colour map type, image type, colour map
    // (first entry, length, entry bits), origin, width, height, pixel bits,
    // descriptor; then the id, the colour map and the pixels.
    if (size < 18) {
        refuse(Verdict::Damaged, QObject::tr("its header is cut short"));
        return;
    }
    const unsigned idLength = data[0];
    const unsigned mapType = data[1];
    const unsigned imageType = data[2];
    const unsigned mapLength = read16le(data + 5);
    const unsigned mapBits = data[7];
    const unsigned long long width = read16le(data + 12);
    const unsigned long long height = read16le(data + 14);
    const unsigned pixelBits = data[16];

    const bool runLength = imageType >= 9;
    const unsigned kind = runLength ? imageType - 8 : imageType; // 1 mapped, 2 colour, 3 grey
    const bool knownMapBits = mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32;
    const bool knownPixelBits = pixelBits == 8 || pixelBits == 15 || pixelBits == 16
                                || pixelBits == 24 || pixelBits == 32;
    if (kind < 1 || kind > 3 || mapType > 1 || !knownPixelBits
        || (kind == 1 && (mapType != 1 || !knownMapBits || mapLength == 0 || pixelBits != 8))) {
        refuse(Verdict::Damaged, QObject::tr("its header is broken"));
        return;
    }
    if (width == 0 || height == 0) {
        refuse(Verdict::Damaged, QObject::tr("its header is broken"));
        return;
    }
    if (!checkSize(width, height))
        return;

    const unsigned long long pixelBytes = (pixelBits + 7) / 8;
    const unsigned long long start
        = 18 + idLength + (mapType == 1 ? (unsigned long long)mapLength * ((mapBits + 7) / 8) : 0);
    const unsigned long long pixels = width * height;
    const auto tooSmall = [&] {
        refuse(Verdict::Damaged,
               QObject::tr("the file is too small for the picture of %1 pixels its header claims")
                   .arg(sizeText(width, height)));
    };
    if (start > (unsigned long long)size) {
        tooSmall();
        return;
    }
    const unsigned long long available = (unsigned long long)size - start;
    if (!runLength) {
        if (available < pixels * pixelBytes)
            tooSmall();
        return;
    }

    // Each packet holds at most 128 pixels: a quick bound first, then the
    // walk over the packets, which must cover the picture exactly.
    if (available < (pixels + 127) / 128 * (1 + pixelBytes)) {
        tooSmall();
        return;
    }
    if (!walk)
        return;
    auto expanded = std::make_unique<Buffer>(
        (long long)(start + pixels * pixelBytes + ((unsigned long long)size - start)));
    if (!expanded->m_data) {
        refuse(Verdict::Damaged, QObject::tr("no temporary storage to read it"));
        return;
    }
    unsigned char *out = expanded->m_data;
    std::memcpy(out, data, start);
    out[2] = static_cast<unsigned char>(kind);
    unsigned char *target = out + start;
    const unsigned char *in = data + start;
    const unsigned char *end = data + size;
    unsigned long long done = 0;
    while (done < pixels) {
        if (in >= end) {
            tooSmall();
            return;
        }
        const unsigned header = *in++;
        const unsigned long long count = (header & 0x7F) + 1;
        if (count > pixels - done) {
            refuse(Verdict::Damaged, QObject::tr("its pixels run past the end of the picture"));
            return;
        }
        if (header & 0x80) {
            if ((unsigned long long)(end - in) < pixelBytes) {
                tooSmall();
                return;
            }
            for (unsigned long long i = 0; i < count; ++i, target += pixelBytes)
                std::memcpy(target, in, pixelBytes);
            in += pixelBytes;
        } else {
            const unsigned long long bytes = count * pixelBytes;
            if ((unsigned long long)(end - in) < bytes) {
                tooSmall();
                return;
            }
            std::memcpy(target, in, bytes);
            target += bytes;
            in += bytes;
        }
        done += count;
    }

    // What follows the pixels (developer and extension areas, the footer)
    // moves by the growth; so do the offsets that point into it.
    const long long rest = end - in;
    std::memcpy(target, in, size_t(rest));
    const long long newSize = (target - out) + rest;
    expanded->m_size = newSize;
    const long long shift = (target - out) - (in - data);
    static const char signature[] = "TRUEVISION-XFILE.";
    if (rest >= 26 && std::memcmp(out + newSize - 18, signature, 18) == 0) {
        unsigned char *footer = out + newSize - 26;
        const unsigned long extension = read32le(footer);
        const unsigned long developer = read32le(footer + 4);
        const auto moved = [&](unsigned long offset) {
            return offset >= (unsigned long)(in - data) ? offset + (unsigned long)shift : offset;
        };
        if (extension) {
            write32le(footer, moved(extension));
            const unsigned long long at = moved(extension);
            if (at + 495 <= (unsigned long long)newSize) {
                for (const int field : {482, 486, 490}) {
                    const unsigned long value = read32le(out + at + field);
                    if (value)
                        write32le(out + at + field, moved(value));
                }
            }
        }
        if (developer)
            write32le(footer + 4, moved(developer));
    }
    m_replacement = std::move(expanded);
}

void ImageHeaderCheck::checkPsd(const unsigned char *data, long long size)
{
    // A 26-byte header, then sections each led by their length: colour mode
    // data, image resources, layers and masks; the merged picture last.
    // Every length must stay inside what holds it, and so must each layer
    // record with its channels: FreeImage copies by them unchecked.
    const auto broken = [this] { refuse(Verdict::Damaged, QObject::tr("a section runs past its end")); };
    if (!checkPsdHeader(data, size))
        return;
    const unsigned long long end = (unsigned long long)size;
    unsigned long long at = 26;
    // Colour mode data and image resources.
    for (int section = 0; section < 2; ++section) {
        if (end - at < 4) {
            broken();
            return;
        }
        const unsigned long long length = read32be(data + at);
        at += 4;
        if (end - at < length) {
            broken();
            return;
        }
        at += length;
    }
    // Layers and masks: the layer information, its records and their
    // channel data.
    if (end - at < 4) {
        broken();
        return;
    }
    const unsigned long long sectionLength = read32be(data + at);
    at += 4;
    if (end - at < sectionLength) {
        broken();
        return;
    }
    // The merged picture is checked whether or not there are layers: with
    // none, FreeImage still unpacks its rows.
    if (sectionLength >= 4 && !checkPsdLayers(data, at, sectionLength))
        return;
    checkPsdPicture(data, size, at + sectionLength);
}

bool ImageHeaderCheck::checkPsdHeader(const unsigned char *data, long long size)
{
    if (size < 26 + 12) {
        refuse(Verdict::Damaged, QObject::tr("a section runs past its end"));
        return false;
    }
    const unsigned version = unsigned(data[4]) << 8 | data[5];
    const unsigned long long height = read32be(data + 14);
    const unsigned long long width = read32be(data + 18);
    const unsigned channels = unsigned(data[12]) << 8 | data[13];
    const unsigned depth = unsigned(data[22]) << 8 | data[23];
    if (version != 1 || channels < 1 || channels > 56
        || (depth != 1 && depth != 8 && depth != 16 && depth != 32)) {
        refuse(Verdict::Damaged, QObject::tr("its header is broken"));
        return false;
    }
    return checkSize(width, height);
}

bool ImageHeaderCheck::checkPsdLayers(const unsigned char *data, unsigned long long at,
                                      unsigned long long sectionLength)
{
    // The layer information, its records and their channel data, inside a
    // layer and mask section of sectionLength bytes (at least 4) at at.
    const auto broken = [this] { refuse(Verdict::Damaged, QObject::tr("a section runs past its end")); };
    const unsigned long long infoLength = read32be(data + at);
    if (infoLength > sectionLength - 4) {
        broken();
        return false;
    }
    if (infoLength < 2)
        return true;
    const unsigned long long infoEnd = at + 4 + infoLength;
    unsigned long long p = at + 4;
    const auto count = static_cast<std::int16_t>(unsigned(data[p]) << 8 | data[p + 1]);
    const unsigned layers = unsigned(count < 0 ? -count : count);
    p += 2;
    unsigned long long channelData = 0;
    for (unsigned layer = 0; layer < layers; ++layer) {
        if (infoEnd - p < 18) {
            broken();
            return false;
        }
        const auto top = static_cast<std::int32_t>(read32be(data + p));
        const auto left = static_cast<std::int32_t>(read32be(data + p + 4));
        const auto bottom = static_cast<std::int32_t>(read32be(data + p + 8));
        const auto right = static_cast<std::int32_t>(read32be(data + p + 12));
        const unsigned channels = unsigned(data[p + 16]) << 8 | data[p + 17];
        if (bottom < top || right < left || channels > 56) {
            refuse(Verdict::Damaged, QObject::tr("a layer record is broken"));
            return false;
        }
        p += 18;
        if (infoEnd - p < channels * 6ull + 16) {
            broken();
            return false;
        }
        for (unsigned c = 0; c < channels; ++c) {
            const unsigned long long length = read32be(data + p + c * 6 + 2);
            if (length < 2) {
                refuse(Verdict::Damaged, QObject::tr("a layer record is broken"));
                return false;
            }
            channelData += length;
        }
        p += channels * 6ull + 12;
        const unsigned long long extra = read32be(data + p);
        p += 4;
        if (infoEnd - p < extra) {
            broken();
            return false;
        }
        p += extra;
    }
    if (infoEnd - p < channelData) {
        broken();
        return false;
    }
    return true;
}

void ImageHeaderCheck::checkPsdPicture(const unsigned char *data, long long size,
                                       unsigned long long at)
{
    // The merged picture: a compression code, then every channel's rows,
    // plain or PackBits with a table of each row's byte count. A PackBits row
    // must stay inside its counted bytes and unpack to no more than a row.
    const unsigned long long end = (unsigned long long)size;
    const unsigned long long channels = unsigned(data[12]) << 8 | data[13];
    const unsigned long long height = read32be(data + 14);
    const unsigned long long width = read32be(data + 18);
    const unsigned long long depth = unsigned(data[22]) << 8 | data[23];
    const unsigned long long rowBytes = (width * depth + 7) / 8;
    const auto tooSmall = [&] {
        refuse(Verdict::Damaged,
               QObject::tr("the file is too small for the picture of %1 pixels its header claims")
                   .arg(sizeText(width, height)));
    };
    if (end - at < 2) {
        tooSmall();
        return;
    }
    const unsigned compression = unsigned(data[at]) << 8 | data[at + 1];
    at += 2;
    const unsigned long long rows = channels * height;
    if (compression == 0) {
        if (end - at < rows * rowBytes)
            tooSmall();
        return;
    }
    if (compression != 1)
        return;
    if (end - at < rows * 2) {
        tooSmall();
        return;
    }
    unsigned long long row = at + rows * 2;
    for (unsigned long long r = 0; r < rows; ++r) {
        const unsigned long long count = unsigned(data[at + 2 * r]) << 8 | data[at + 2 * r + 1];
        if (end - row < count) {
            tooSmall();
            return;
        }
        unsigned long long in = 0, out = 0;
        while (in < count) {
            const int header = static_cast<signed char>(data[row + in]);
            ++in;
            if (header == -128)
                continue;
            const unsigned long long produced = header >= 0 ? header + 1ull : 1ull - header;
            const unsigned long long consumed = header >= 0 ? produced : 1;
            if (count - in < consumed || produced > rowBytes - out) {
                refuse(Verdict::Damaged, QObject::tr("a row of its picture runs past its end"));
                return;
            }
            in += consumed;
            out += produced;
        }
        row += count;
    }
}

void ImageHeaderCheck::checkPnm(FREE_IMAGE_FORMAT format, const unsigned char *data,
                                long long size, const ImageHeaderCheck *first)
{
    // "P1" to "P6", then width, height and (but for the bitmaps P1 and P4)
    // the largest sample as decimal numbers, one white space byte, then the
    // samples: as decimal text in P1 to P3 (at least one byte each), as
    // bytes in P4 (eight pixels to a byte, rows padded to whole bytes) and
    // P5, P6 (two bytes a sample above a largest sample of 255).
    //
    // The picture's size is the one FreeImage's header-only load reads,
    // since its reading of odd headers (digits that overflow, stray bytes)
    // is what the decode allocates for. The samples start after the header
    // as read here when that agrees; else the whole file is taken as room.
    if (!isPnmStart(data, size))
        return; // not a header FreeImage reads: its decode fails on its own
    unsigned long long width = 0, height = 0;
    FREE_IMAGE_TYPE type = FIT_UNKNOWN;
    if (!headerOnly(format, data, size, first, width, height, type))
        return; // the full decode fails the same way
    if (!checkSize(width, height))
        return;

    const int kind = data[1] - '0';
    const bool bitmap = kind == 1 || kind == 4;
    const unsigned long long end = (unsigned long long)size;
    unsigned long long at = 2;
    const auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    unsigned long long values[3] = {0, 0, 0};
    const int count = bitmap ? 2 : 3;
    bool read = true;
    for (int i = 0; i < count && read; ++i) {
        while (at < end && !isDigit(data[at])) {
            if (data[at] == '#') {
                while (at < end && data[at] != '\n' && data[at] != '\r')
                    ++at;
            } else {
                ++at;
            }
        }
        unsigned long long value = 0;
        while (at < end && isDigit(data[at])) {
            if (value < (1ull << 40))
                value = value * 10 + unsigned(data[at] - '0');
            ++at;
        }
        values[i] = value;
        read = at < end;
    }
    unsigned long long available = end;
    if (read && values[0] == width && values[1] == height)
        available = end - at - 1; // after the white space byte
    const unsigned long long channels = kind == 3 || kind == 6 ? 3 : 1;
    const unsigned long long sampleBytes = type == FIT_UINT16 || type == FIT_RGB16 ? 2 : 1;
    unsigned long long needed;
    if (kind <= 3)
        needed = width * height * channels;
    else if (kind == 4)
        needed = (width + 7) / 8 * height;
    else
        needed = width * height * channels * sampleBytes;
    if (available < needed) {
        refuse(Verdict::Damaged,
               QObject::tr("the file is too small for the picture of %1 pixels its header claims")
                   .arg(sizeText(width, height)));
    }
}

void ImageHeaderCheck::checkOther(FREE_IMAGE_FORMAT format, const unsigned char *data,
                                  long long size, const ImageHeaderCheck *first)
{
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsNoPixels(format))
        return;
    unsigned long long width = 0, height = 0;
    FREE_IMAGE_TYPE type = FIT_UNKNOWN;
    // Without a header, the full decode will fail the same way.
    if (headerOnly(format, data, size, first, width, height, type))
        checkSize(width, height);
}

QString ImageHeaderCheck::title(Verdict verdict)
{
    switch (verdict) {
    case Verdict::NotAFile:
        return QObject::tr("Open Error Not A File");
    case Verdict::FileTooLarge:
        return QObject::tr("Open Error File Too Large");
    case Verdict::TooManyPixels:
        return QObject::tr("Open Error Image Too Large");
    case Verdict::Damaged:
        return QObject::tr("Open Error Damaged File");
    case Verdict::Plausible:
    case Verdict::Missing:
        break;
    }
    return QString();
}

QString ImageHeaderCheck::description(Verdict verdict, const QString &path, const QString &reason)
{
    QString why = reason;
    if (why.isEmpty()) {
        if (verdict == Verdict::NotAFile)
            why = QObject::tr("it is not a regular file");
        else if (verdict == Verdict::FileTooLarge)
            why = QObject::tr("it is larger than %1 MB").arg(kMaxFileBytes >> 20);
    }
    return QObject::tr("Could not open ") + QDir::toNativeSeparators(path)
           + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

} // namespace Tilewright
