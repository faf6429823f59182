#include "image/image.h"
#include "image/limits.h"

#include <FreeImage.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace Tilewright {

namespace {

constexpr long long maxPixelBytes = 4294967295LL;
constexpr long long paletteBytes = 256 * 4;
// Sources of a blit from this size on are read through their file.
constexpr long long largeSourceBytes = 4LL << 20;

// Bytes per pixel of the three layouts the pixel operations handle; 0 else.
int bytesPerPixel(Type type)
{
    switch (type) {
    case RGBA_U8:
        return 4;
    case RGB_U8:
        return 3;
    case PALETTE_8:
        return 1;
    default:
        return 0;
    }
}

inline float toChannel(unsigned char byte)
{
    return float(byte) / 255.0f;
}

// Clamps to 0..1 and keeps the integer part of value * 255; NaN gives 0.
// For every byte b, toByte(toChannel(b)) == b.
inline unsigned char toByte(float value)
{
    if (std::isnan(value) || value <= 0.0f)
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<unsigned char>(int(value * 255.0f));
}

inline unsigned char keyByte(float value)
{
    if (std::isnan(value) || value <= 0.0f)
        return 0;
    const int v = int(value * 255.0f);
    return static_cast<unsigned char>(std::min(v, 255));
}

inline std::uint32_t readWord(const unsigned char *p)
{
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

inline std::uint32_t readRgb(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | 0xFF000000u;
}

// The part of an inclusive image-coordinate rectangle that lies inside a
// picture of width x height; empty when they do not overlap.
struct Span
{
    int x0, y0, x1, y1;
    bool empty() const { return x1 < x0 || y1 < y0; }
};

Span clip(QRect const &rect, int width, int height)
{
    return Span{std::max(rect.left(), 0), std::max(rect.top(), 0),
                std::min(rect.right(), width - 1), std::min(rect.bottom(), height - 1)};
}

bool isInverted(QRect const &rect)
{
    return rect.right() < rect.left() || rect.bottom() < rect.top();
}

inline void widen(Image::Rect &box, float left, float top, float right, float bottom)
{
    box.left = std::min(box.left, left);
    box.top = std::min(box.top, top);
    box.right = std::max(box.right, right);
    box.bottom = std::max(box.bottom, bottom);
}

// Visits every point of an image-coordinate rectangle row by row, inside the
// picture or not, until visit returns false. Counters are 64-bit: an edge at
// INT_MAX still ends the loop.
template <typename Visit>
void visitPoints(QRect const &rect, Visit visit)
{
    for (long long y = rect.top(); y <= rect.bottom(); ++y) {
        for (long long x = rect.left(); x <= rect.right(); ++x) {
            if (!visit(Image::Point{float(x), float(y)}))
                return;
        }
    }
}

// Visits the pixels of rect that lie inside a width x height picture stored
// bottom-up at data, row by row from the top, with each pixel's first byte,
// until visit returns false.
template <typename Byte, typename Visit>
void visitPixels(Byte *data, int bpp, int width, int height, QRect const &rect, Visit visit)
{
    if (isInverted(rect))
        return;
    const Span span = clip(rect, width, height);
    for (int y = span.y0; y <= span.y1; ++y) {
        Byte *p = data + (static_cast<long long>(height - 1 - y) * width + span.x0) * bpp;
        for (int x = span.x0; x <= span.x1; ++x, p += bpp) {
            if (!visit(Image::Point{float(x), float(y)}, p))
                return;
        }
    }
}

// Picture rows of a span for the read-only scans, read in blocks through the
// pixel file's handle instead of the mapping: a scan of a freshly loaded image
// then maps no pages, and releasing the image has no mapping to tear down.
// Falls back to the mapping when a read fails.
class RowSource
{
public:
    RowSource(Image const &image, int bpp, Span span)
        : m_image(image), m_width(image.width()), m_height(image.height()), m_rowBytes(m_width * bpp),
          m_lowest(m_height - 1 - span.y1)
    {
        const long long rows = std::max<long long>(1, (256 * 1024) / std::max(1LL, m_rowBytes));
        m_rowsPerBlock = int(std::min<long long>(rows, span.y1 - span.y0 + 1));
        // Left uninitialised: every byte handed out is read from the file first.
        const long long blockBytes = std::max(0, m_rowsPerBlock) * m_rowBytes;
        if (blockBytes > 0)
            m_block.reset(new unsigned char[static_cast<size_t>(blockBytes)]);
    }

    // Start of picture row y (column 0).
    const unsigned char *row(int y)
    {
        const int r = m_height - 1 - y;
        if (r < m_first || r > m_last) {
            // Rows are asked for top-down, that is from high buffer rows down.
            m_last = r;
            m_first = std::max(m_lowest, r - m_rowsPerBlock + 1);
            const long long count = (static_cast<long long>(m_last) - m_first + 1) * m_rowBytes;
            if (!m_image.m_pixels.read(m_first * m_rowBytes, m_block.get(), count)) {
                m_mapped = true;
                m_first = 0;
                m_last = m_height - 1;
            }
        }
        if (m_mapped)
            return m_image.m_pixels.m_data + r * m_rowBytes;
        return m_block.get() + (r - m_first) * m_rowBytes;
    }

private:
    Image const &m_image;
    const int m_width;
    const int m_height;
    const long long m_rowBytes;
    const int m_lowest;
    int m_rowsPerBlock = 1;
    int m_first = 0;
    int m_last = -1;
    bool m_mapped = false;
    std::unique_ptr<unsigned char[]> m_block;
};

// Widens box by the pixels of the span for which qualifies(pixel) holds. Each
// row is searched from both ends only, so an interior is never compared.
template <int Bpp, typename Pred>
void widenBy(Image const &image, Span span, Image::Rect &box, Pred qualifies)
{
    RowSource rows(image, Bpp, span);
    for (int y = span.y0; y <= span.y1; ++y) {
        const unsigned char *row = rows.row(y);
        int first = span.x0;
        while (first <= span.x1 && !qualifies(row + static_cast<long long>(first) * Bpp))
            ++first;
        if (first > span.x1)
            continue;
        int last = span.x1;
        while (last > first && !qualifies(row + static_cast<long long>(last) * Bpp))
            --last;
        widen(box, float(first), float(y), float(last), float(y));
    }
}

} // namespace

Image::Image(unsigned short width, unsigned short height, Type type)
    : m_type(type), m_sourceType(type), m_extent{0.0f, 0.0f, float(width), float(height)}
{
    const long long count = static_cast<long long>(width) * height * 4;
    // Larger images are refused: they keep no pixel storage.
    if (count <= maxPixelBytes)
        m_pixels.init(count);
}

Image::Image(Image const &other)
    : m_palette(other.m_palette), m_pixels(other.m_pixels), m_type(other.m_type),
      m_sourceType(other.m_sourceType), m_extent(other.m_extent), m_keyColor(other.m_keyColor)
{
}

Image::~Image() = default;

int Image::width() const
{
    return int(m_extent.right - m_extent.left);
}

int Image::height() const
{
    return int(m_extent.bottom - m_extent.top);
}

bool Image::hasStorage() const
{
    if (!m_pixels.m_data)
        return false;
    const int bpp = bytesPerPixel(m_type);
    if (bpp == 0)
        return true;
    // The handled layouts also need a buffer that covers the extent, and a
    // palette image its 256 palette entries.
    if (m_pixels.m_size < static_cast<long long>(width()) * height() * bpp)
        return false;
    return m_type != PALETTE_8 || (m_palette.m_data && m_palette.m_size >= paletteBytes);
}

void Image::setFormat(Type type)
{
    m_type = type;
}

bool Image::setBitmap(FIBITMAP *bitmap)
{
    if (!bitmap)
        return false;
    const unsigned int bitmapWidth = FreeImage_GetWidth(bitmap);
    const unsigned int bitmapHeight = FreeImage_GetHeight(bitmap);
    const long long pixelBytes = static_cast<long long>(bitmapWidth) * bitmapHeight * 4;
    if (bitmapWidth > maxImageSide || bitmapHeight > maxImageSide
        || ((m_type == RGBA_U8 || m_type == RGB_U8) && pixelBytes > maxPixelBytes)) {
        // Too large to hold: refuse rather than truncate the size.
        m_extent = Rect{0.0f, 0.0f, 0.0f, 0.0f};
        m_pixels = Buffer();
        m_palette = Buffer();
        return false;
    }
    m_extent = Rect{0.0f, 0.0f, float(bitmapWidth), float(bitmapHeight)};
    // A header-only bitmap has nothing to convert.
    if (!FreeImage_HasPixels(bitmap))
        return false;

    if (m_type == RGBA_U8 || m_type == RGB_U8) {
        // A 32-bit standard bitmap already has the wanted layout; anything else
        // is converted (NULL for float and 16-bit grey image types).
        FIBITMAP *converted = bitmap;
        if (FreeImage_GetImageType(bitmap) != FIT_BITMAP || FreeImage_GetBPP(bitmap) != 32)
            converted = FreeImage_ConvertTo32Bits(bitmap);
        if (!converted)
            return false;
        const unsigned int pitch = FreeImage_GetPitch(converted);
        const unsigned int bpp = FreeImage_GetBPP(converted);
        const long long count = static_cast<long long>(pitch) * bitmapHeight;
        // Every byte is written below, so a buffer of the right size is reused.
        if (!m_pixels.m_data || m_pixels.m_size != count) {
            if (count > 0)
                m_pixels.init(count);
            else
                m_pixels = Buffer();
        }
        m_type = RGBA_U8;
        bool ok = m_pixels.m_data != nullptr;
        if (ok && bpp == 32 && pitch == bitmapWidth * 4) {
            // The scan lines of a 32-bit bitmap are packed bottom-up words
            // 0xAARRGGBB already: one write through the file handle, which
            // spares a page fault per page of the mapping.
            ok = m_pixels.write(0, FreeImage_GetBits(converted), count);
        } else if (ok) {
            FreeImage_ConvertToRawBits(m_pixels.m_data, converted, int(pitch), bpp,
                                       0x00FF0000, 0x0000FF00, 0x000000FF, FALSE);
        }
        if (converted != bitmap)
            FreeImage_Unload(converted);
        return ok;
    }

    if (m_type == PALETTE_8) {
        FIBITMAP *converted = FreeImage_ConvertTo8Bits(bitmap);
        if (!converted)
            return false;
        bool ok = false;
        const RGBQUAD *palette = FreeImage_GetPalette(converted);
        const unsigned int bpp = FreeImage_GetBPP(converted);
        const long long count = static_cast<long long>(bitmapWidth) * bitmapHeight;
        if (palette && bpp == 8 && count > 0) {
            m_palette.init(static_cast<long long>(1u << bpp) * 4);
            m_pixels.init(count);
            ok = m_palette.m_data && m_pixels.m_data;
        }
        if (ok) {
            // Alpha of each converted index. A 4-bit bitmap keeps its indices
            // through the conversion; a 1-bit one has them spread to 0 and 255;
            // neither copy carries the source's transparency table.
            BYTE alpha[256];
            std::memset(alpha, 255, sizeof alpha);
            const BYTE *table = FreeImage_GetTransparencyTable(converted);
            unsigned int tableCount = table ? FreeImage_GetTransparencyCount(converted) : 0;
            if (tableCount > 0) {
                std::memcpy(alpha, table, std::min(tableCount, 256u));
            } else if ((table = FreeImage_GetTransparencyTable(bitmap)) != nullptr
                       && (tableCount = FreeImage_GetTransparencyCount(bitmap)) > 0) {
                if (FreeImage_GetBPP(bitmap) == 1) {
                    alpha[0] = table[0];
                    if (tableCount > 1)
                        alpha[255] = table[1];
                } else {
                    std::memcpy(alpha, table, std::min(tableCount, 256u));
                }
            }
            bool used[256] = {};
            unsigned char *pixels = m_pixels.m_data;
            for (unsigned int y = 0; y < bitmapHeight; ++y) {
                const BYTE *line = FreeImage_GetScanLine(converted, int(y));
                unsigned char *out = pixels + static_cast<long long>(y) * bitmapWidth;
                std::memcpy(out, line, bitmapWidth);
                for (unsigned int x = 0; x < bitmapWidth; ++x)
                    used[line[x]] = true;
            }
            // Entries no pixel uses stay (0, 0, 0, 0).
            unsigned char *entries = m_palette.m_data;
            for (unsigned int i = 0; i < 256; ++i) {
                if (!used[i])
                    continue;
                entries[i * 4 + 0] = palette[i].rgbRed;
                entries[i * 4 + 1] = palette[i].rgbGreen;
                entries[i * 4 + 2] = palette[i].rgbBlue;
                entries[i * 4 + 3] = alpha[i];
            }
        }
        FreeImage_Unload(converted);
        return ok;
    }

    return true;
}

Image::operator QImage() const
{
    if (!hasStorage() || bytesPerPixel(m_type) == 0)
        return QImage();
    const int w = width();
    const int h = height();
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const unsigned char *data = m_pixels.m_data;
    if (m_type == RGBA_U8 && stride == static_cast<qsizetype>(w) * 4
        && m_pixels.read(0, bits, static_cast<long long>(stride) * h)) {
        // The stored words already are 0xAARRGGBB: one read through the file's
        // handle, then the rows are put top-down in place.
        std::vector<uchar> spare(static_cast<size_t>(stride));
        for (int y = 0; y < h / 2; ++y) {
            uchar *top = bits + y * stride;
            uchar *bottom = bits + (h - 1 - y) * stride;
            std::memcpy(spare.data(), top, static_cast<size_t>(stride));
            std::memcpy(top, bottom, static_cast<size_t>(stride));
            std::memcpy(bottom, spare.data(), static_cast<size_t>(stride));
        }
        return image;
    }
    for (int y = 0; y < h; ++y) {
        const long long r = h - 1 - y;
        QRgb *line = reinterpret_cast<QRgb *>(bits + y * stride);
        switch (m_type) {
        case RGBA_U8:
            // The stored word already is 0xAARRGGBB.
            std::memcpy(line, data + r * w * 4, static_cast<size_t>(w) * 4);
            break;
        case RGB_U8: {
            const unsigned char *p = data + r * w * 3;
            for (int x = 0; x < w; ++x, p += 3)
                line[x] = qRgb(p[0], p[1], p[2]);
            break;
        }
        case PALETTE_8: {
            const unsigned char *pal = m_palette.m_data;
            const unsigned char *p = data + r * w;
            for (int x = 0; x < w; ++x) {
                const unsigned char *e = pal + p[x] * 4;
                line[x] = qRgba(e[0], e[1], e[2], e[3]);
            }
            break;
        }
        default:
            break;
        }
    }
    return image;
}

std::shared_ptr<Image> Image::copyRect(QRect const &rect) const
{
    const int y = height() - rect.bottom() - 1;
    const auto side = [](int v) { return static_cast<unsigned short>(std::clamp(v, 0, int(maxImageSide))); };
    return copyBufferRect(rect.left(), y, side(rect.width()), side(rect.height()));
}

std::shared_ptr<Image> Image::copyRect(unsigned short x, unsigned short y, unsigned short width,
                                       unsigned short height) const
{
    return copyBufferRect(x, y, width, height);
}

std::shared_ptr<Image> Image::copyBufferRect(int x, int y, unsigned short w, unsigned short h) const
{
    if (!hasStorage())
        return nullptr;
    auto result = std::make_shared<Image>(w, h, m_type);
    result->m_palette = m_palette;
    const int bpp = bytesPerPixel(m_type);
    if (bpp == 0 || !result->m_pixels.m_data)
        return result;
    const int sw = width();
    const int sh = height();
    // Only the part of the cut that overlaps the source is copied; the rest
    // stays zero.
    const int i0 = std::max(0, -y);
    const int i1 = std::min(int(h), sh - y);
    const int j0 = std::max(0, -x);
    const int j1 = std::min(int(w), sw - x);
    if (i0 >= i1 || j0 >= j1)
        return result;
    const size_t rowBytes = static_cast<size_t>(j1 - j0) * bpp;
    for (int i = i0; i < i1; ++i) {
        unsigned char *dst = result->m_pixels.m_data + (static_cast<long long>(i) * w + j0) * bpp;
        const unsigned char *src =
            m_pixels.m_data + (static_cast<long long>(y + i) * sw + x + j0) * bpp;
        std::memcpy(dst, src, rowBytes);
    }
    return result;
}

void Image::clear()
{
    if (!m_pixels.m_data)
        return;
    const unsigned char r = keyByte(m_keyColor[0]);
    const unsigned char g = keyByte(m_keyColor[1]);
    const unsigned char b = keyByte(m_keyColor[2]);
    unsigned char *p = m_pixels.m_data;
    if (m_sourceType == RGB_U8) {
        const long long groups = m_pixels.m_size / 3;
        if (r == 0 && g == 0 && b == 0) {
            std::memset(p, 0, static_cast<size_t>(groups * 3));
            return;
        }
        for (long long i = 0; i < groups; ++i, p += 3) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    } else if (m_sourceType == RGBA_U8) {
        const long long groups = m_pixels.m_size / 4;
        if (r == 0 && g == 0 && b == 0) {
            std::memset(p, 0, static_cast<size_t>(groups * 4));
            return;
        }
        for (long long i = 0; i < groups; ++i, p += 4) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 0;
        }
    }
}

void Image::blitRect(unsigned short x, unsigned short y, Image const &source)
{
    if (!hasStorage() || !source.hasStorage())
        return;
    const int sw = source.width();
    const int sh = source.height();
    const int dw = width();
    const int dh = height();
    const unsigned char *src = source.m_pixels.m_data;
    unsigned char *dst = m_pixels.m_data;

    if (m_type == RGBA_U8 && source.m_type == RGBA_U8) {
        // A large source is read through its file's handle: its pages then
        // stay out of this process's resident memory (a decoded frame pasted
        // into a sheet is not read again), and a failed read falls back to
        // the mapping.
        const long long rowBytes = static_cast<long long>(sw) * 4;
        const bool throughFile = rowBytes * sh >= largeSourceBytes;
        const auto copyRows = [&](long long to, long long from, long long count) {
            if (!throughFile || !source.m_pixels.read(from, dst + to, count))
                std::memcpy(dst + to, src + from, static_cast<size_t>(count));
        };
        if (x == 0 && y == 0 && sw == dw && sh == dh) {
            copyRows(0, 0, rowBytes * sh);
        } else if (x + sw <= dw && y + sh <= dh && sh > 0) {
            for (int r = 0; r < sh; ++r)
                copyRows((static_cast<long long>(y + r) * dw + x) * 4, r * rowBytes, rowBytes);
        }
        return;
    }

    const int sBpp = bytesPerPixel(source.m_type);
    const int dBpp = bytesPerPixel(m_type);
    const unsigned char *palette = source.m_palette.m_data;
    const bool handled = (m_type == RGBA_U8 && (source.m_type == RGB_U8 || source.m_type == PALETTE_8))
        || (m_type == RGB_U8 && (source.m_type == RGBA_U8 || source.m_type == RGB_U8));
    if (!handled)
        return;
    const int rows = std::min(sh, dh - int(y));
    const int cols = std::min(sw, dw - int(x));
    for (int i = 0; i < rows; ++i) {
        const unsigned char *s = src + static_cast<long long>(i) * sw * sBpp;
        unsigned char *d = dst + (static_cast<long long>(y + i) * dw + x) * dBpp;
        for (int j = 0; j < cols; ++j, s += sBpp, d += dBpp) {
            if (m_type == RGBA_U8 && source.m_type == RGB_U8) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                d[3] = 255;
            } else if (m_type == RGBA_U8) {
                const unsigned char *e = palette + s[0] * 4;
                d[0] = e[2];
                d[1] = e[1];
                d[2] = e[0];
                d[3] = e[3];
            } else {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
}

void Image::swapRnB()
{
    if (!hasStorage())
        return;
    unsigned char *p = nullptr;
    long long count = 0;
    int step = 0;
    switch (m_type) {
    case RGBA_U8:
        p = m_pixels.m_data;
        count = static_cast<long long>(width()) * height();
        step = 4;
        break;
    case RGB_U8:
        p = m_pixels.m_data;
        count = static_cast<long long>(width()) * height();
        step = 3;
        break;
    case PALETTE_8:
        p = m_palette.m_data;
        count = 256;
        step = 4;
        break;
    default:
        return;
    }
    for (long long i = 0; i < count; ++i, p += step)
        std::swap(p[0], p[2]);
}

bool Image::isEmpty() const
{
    return !hasStorage();
}

std::uint32_t Image::countPixels() const
{
    return std::uint32_t(width()) * std::uint32_t(height());
}

bool Image::hadAlpha() const
{
    switch (m_sourceType) {
    case RGB_F32:
    case RGB_U32:
    case RGB_U16:
    case RGB_U8:
        return false;
    default:
        return true;
    }
}

bool Image::operator==(Image const &other) const
{
    if (bitsPerPixel(m_type) != bitsPerPixel(other.m_type))
        return false;
    if (width() != other.width() || height() != other.height())
        return false;
    const bool mine = hasStorage();
    const bool theirs = other.hasStorage();
    if (this == &other || (!mine && !theirs))
        return true;
    if (mine != theirs)
        return false;
    const int bpp = bytesPerPixel(m_type);
    if (bpp == 0)
        return false;
    // Any differing byte makes two pixels differ, so the rows compare as bytes.
    const long long count = static_cast<long long>(width()) * height() * bpp;
    if (other.m_pixels.m_size < count)
        return false;
    return std::memcmp(m_pixels.m_data, other.m_pixels.m_data, static_cast<size_t>(count)) == 0;
}

bool Image::operator!=(Image const &other) const
{
    return !(*this == other);
}

bool Image::forEach(QRect const &rect, ForEachFunction const &callable) const
{
    const int bpp = bytesPerPixel(m_type);
    if (!hasStorage() || !callable || bpp == 0)
        return false;
    if (m_type == PALETTE_8) {
        // Every point of the rectangle, inside the picture or not, reads as
        // opaque black; nothing is written.
        visitPoints(rect, [&callable](Point const &point) {
            float c0 = 0.0f, c1 = 0.0f, c2 = 0.0f, c3 = 1.0f;
            return callable(point, c0, c1, c2, c3);
        });
        return true;
    }
    visitPixels(m_pixels.m_data, bpp, width(), height(), rect, [&](Point const &point, unsigned char *p) {
        float c0 = toChannel(p[0]);
        float c1 = toChannel(p[1]);
        float c2 = toChannel(p[2]);
        float c3 = bpp == 4 ? toChannel(p[3]) : 1.0f;
        const bool go = callable(point, c0, c1, c2, c3);
        // Write back only bytes that changed, so that read-only walks leave
        // the mapped pages clean.
        const unsigned char b[4] = {toByte(c0), toByte(c1), toByte(c2), toByte(c3)};
        for (int i = 0; i < bpp; ++i) {
            if (p[i] != b[i])
                p[i] = b[i];
        }
        return go;
    });
    return true;
}

bool Image::forEach(ForEachFunction const &callable) const
{
    const int bpp = bytesPerPixel(m_type);
    if (!hasStorage() || !callable || bpp == 0)
        return false;
    if (m_type != PALETTE_8)
        return forEach(QRect(0, 0, width(), height()), callable);
    unsigned char *p = m_palette.m_data;
    for (int i = 0; i < 256; ++i, p += 4) {
        float c[4] = {toChannel(p[0]), toChannel(p[1]), toChannel(p[2]), toChannel(p[3])};
        const bool go = callable(Point{0.0f, 0.0f}, c[0], c[1], c[2], c[3]);
        for (int k = 0; k < 4; ++k) {
            const unsigned char b = toByte(c[k]);
            if (p[k] != b)
                p[k] = b;
        }
        if (!go)
            return true;
    }
    return true;
}

bool Image::forEach32(QRect const &rect, ForEach32Function const &callable) const
{
    const int bpp = bytesPerPixel(m_type);
    if (!hasStorage() || !callable || bpp == 0)
        return false;
    if (m_type == PALETTE_8) {
        visitPoints(rect, [&callable](Point const &point) { return callable(point, 0xFF000000u); });
        return true;
    }
    const unsigned char *data = m_pixels.m_data;
    visitPixels(data, bpp, width(), height(), rect, [&](Point const &point, const unsigned char *p) {
        return callable(point, bpp == 4 ? readWord(p) : readRgb(p));
    });
    return true;
}

bool Image::forEach32(ForEach32Function const &callable) const
{
    const int bpp = bytesPerPixel(m_type);
    if (!hasStorage() || !callable || bpp == 0)
        return false;
    if (m_type != PALETTE_8)
        return forEach32(QRect(0, 0, width(), height()), callable);
    // Each pixel's palette entry read as a little-endian word.
    const unsigned char *palette = m_palette.m_data;
    const unsigned char *data = m_pixels.m_data;
    visitPixels(data, 1, width(), height(), QRect(0, 0, width(), height()),
                [&](Point const &point, const unsigned char *p) {
                    return callable(point, readWord(palette + *p * 4));
                });
    return true;
}

bool Image::isAlpha(QRect const &rect) const
{
    // Only RGBA_U8 pixels can be transparent; other layouts read as opaque.
    if (!hasStorage() || m_type != RGBA_U8 || isInverted(rect))
        return false;
    const Span span = clip(rect, width(), height());
    if (span.empty())
        return false;
    RowSource rows(*this, 4, span);
    for (int y = span.y0; y <= span.y1; ++y) {
        const unsigned char *p = rows.row(y) + static_cast<long long>(span.x0) * 4;
        for (int x = span.x0; x <= span.x1; ++x, p += 4) {
            if (p[3] < 255)
                return true;
        }
    }
    return false;
}

std::uint32_t Image::getChromaKey(QRect const &rect) const
{
    const int bpp = bytesPerPixel(m_type);
    if (!hasStorage() || bpp == 0 || isInverted(rect))
        return 0;
    if (m_type == PALETTE_8)
        return 0xFF000000u; // every point of a palette rectangle reads as opaque black
    const int w = width();
    const int h = height();
    const Span span = clip(rect, w, h);
    if (span.empty())
        return 0;
    // Runs of one value are counted before they reach the map: backgrounds are
    // long runs.
    std::unordered_map<std::uint32_t, unsigned long long> histogram;
    std::uint32_t current = 0;
    unsigned long long run = 0;
    RowSource rows(*this, bpp, span);
    for (int y = span.y0; y <= span.y1; ++y) {
        const unsigned char *p = rows.row(y) + static_cast<long long>(span.x0) * bpp;
        for (int x = span.x0; x <= span.x1; ++x, p += bpp) {
            const std::uint32_t value = bpp == 4 ? readWord(p) : readRgb(p);
            if (run > 0 && value == current) {
                ++run;
                continue;
            }
            if (run > 0)
                histogram[current] += run;
            current = value;
            run = 1;
        }
    }
    if (run > 0)
        histogram[current] += run;
    // The most frequent value; the smallest of equally frequent ones.
    std::uint32_t best = 0;
    unsigned long long bestCount = 0;
    for (const auto &[value, count] : histogram) {
        if (count > bestCount || (count == bestCount && value < best)) {
            best = value;
            bestCount = count;
        }
    }
    return best;
}

Image::Rect Image::trim(QRect const &rect) const
{
    Rect box = initialBox();
    const int bpp = bytesPerPixel(m_type);
    // A palette rectangle reads as all opaque black: nothing differs from its
    // key, so it never trims.
    if (!hasStorage() || bpp == 0 || m_type == PALETTE_8 || isInverted(rect))
        return box;
    const Span span = clip(rect, width(), height());
    if (span.empty())
        return box;
    if (isAlpha(rect)) {
        widenBy<4>(*this, span, box, [](const unsigned char *p) { return p[3] > 0; });
        return box;
    }
    const std::uint32_t key = getChromaKey(rect);
    if (bpp == 4)
        widenBy<4>(*this, span, box, [key](const unsigned char *p) { return readWord(p) != key; });
    else
        widenBy<3>(*this, span, box, [key](const unsigned char *p) { return readRgb(p) != key; });
    return box;
}

Image::Rect Image::multiTrim(QRect const &rect, std::vector<std::shared_ptr<Image>> const &images)
{
    // The union of each image's own box: every image decides by itself
    // whether it trims by alpha or by its own chroma key.
    Rect box = initialBox();
    for (const auto &image : images) {
        if (!image)
            continue;
        const Rect one = image->trim(rect);
        if (one.left <= one.right)
            widen(box, one.left, one.top, one.right, one.bottom);
    }
    return box;
}

std::vector<Image::Rect> Image::multiTrimVector(QRect const &rect,
                                                std::vector<std::shared_ptr<Image>> const &images)
{
    std::vector<Rect> boxes;
    boxes.reserve(images.size());
    for (const auto &image : images)
        boxes.push_back(image ? image->trim(rect) : initialBox());
    return boxes;
}

void Image::fill(float c0, float c1, float c2, float c3)
{
    forEach([=](Point const &, float &a, float &b, float &c, float &d) {
        a = c0;
        b = c1;
        c = c2;
        d = c3;
        return true;
    });
}

std::thread Image::forEachAsync(QRect const &rect, ForEachFunction const &callable) const
{
    return std::thread([this, rect, callable] { forEach(rect, callable); });
}

std::thread Image::forEachAsync(ForEachFunction const &callable) const
{
    return std::thread([this, callable] { forEach(callable); });
}

std::thread Image::forEach32Async(QRect const &rect, ForEach32Function const &callable) const
{
    return std::thread([this, rect, callable] { forEach32(rect, callable); });
}

std::thread Image::forEach32Async(ForEach32Function const &callable) const
{
    return std::thread([this, callable] { forEach32(callable); });
}

Image::Rect Image::initialBox()
{
    return Rect{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
}

} // namespace Tilewright
