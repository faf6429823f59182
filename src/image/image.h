#pragma once

#include "image/buffer.h"
#include "image/type.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

struct FIBITMAP;

namespace Tilewright {

// An in-memory image: a palette buffer and a pixel buffer in mapped temporary
// files, a storage type, the type of the file it came from, a float extent and
// a key colour. Rows are stored bottom-up without padding: buffer row 0 is the
// bottom row of the picture.
//
// Byte order: RGBA_U8 is blue, green, red, alpha (the little-endian word
// 0xAARRGGBB); RGB_U8 is red, green, blue; a PALETTE_8 pixel is one index
// byte and each of the 256 palette entries is red, green, blue, alpha.
//
// copyRect(QRect), the walks and trimming take top-down image coordinates;
// copyRect with four numbers and blitRect take bottom-up buffer coordinates.
class Image
{
public:
    // Left, top, right, bottom. As an extent, left and top are 0 and right and
    // bottom are the width and height; as a trim box, the inclusive image
    // coordinates of the outermost content pixels.
    struct Rect
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    // Image coordinates of the pixel being visited.
    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // Channels are stored bytes / 255 in the stored byte order. Return true to
    // go on, false to stop the walk.
    using ForEachFunction = std::function<bool(Point const &, float &, float &, float &, float &)>;
    using ForEach32Function = std::function<bool(Point const &, std::uint32_t)>;

    Image(unsigned short width, unsigned short height, Type type);
    Image(Image const &other);
    Image &operator=(Image const &) = delete;
    ~Image();

    void setFormat(Type type);
    bool setBitmap(FIBITMAP *bitmap);

    operator QImage() const;

    std::shared_ptr<Image> copyRect(QRect const &rect) const;
    std::shared_ptr<Image> copyRect(unsigned short x, unsigned short y,
                                    unsigned short width, unsigned short height) const;
    void clear();
    void blitRect(unsigned short x, unsigned short y, Image const &source);
    void swapRnB();

    bool isEmpty() const;
    std::uint32_t countPixels() const;
    bool hadAlpha() const;
    bool operator==(Image const &other) const;
    bool operator!=(Image const &other) const;

    // Integer width and height worked out from the extent.
    int width() const;
    int height() const;

    // Pixel walks. Rectangles are in image coordinates with inclusive edges.
    bool forEach(QRect const &rect, ForEachFunction const &callable) const;
    bool forEach(ForEachFunction const &callable) const;
    bool forEach32(QRect const &rect, ForEach32Function const &callable) const;
    bool forEach32(ForEach32Function const &callable) const;

    bool isAlpha(QRect const &rect) const;
    std::uint32_t getChromaKey(QRect const &rect) const;
    Rect trim(QRect const &rect) const;
    static Rect multiTrim(QRect const &rect, std::vector<std::shared_ptr<Image>> const &images);
    static std::vector<Rect> multiTrimVector(QRect const &rect,
                                             std::vector<std::shared_ptr<Image>> const &images);
    void fill(float c0, float c1, float c2, float c3);

    std::thread forEachAsync(QRect const &rect, ForEachFunction const &callable) const;
    std::thread forEachAsync(ForEachFunction const &callable) const;
    std::thread forEach32Async(QRect const &rect, ForEach32Function const &callable) const;
    std::thread forEach32Async(ForEach32Function const &callable) const;

    // The box trimming returns when no pixel qualifies.
    static Rect initialBox();

    Buffer m_palette;
    Buffer m_pixels;
    Type m_type;
    Type m_sourceType;
    Rect m_extent;
    std::array<float, 3> m_keyColor{{0.0f, 0.0f, 0.0f}};

private:
    bool hasStorage() const;
    std::shared_ptr<Image> copyBufferRect(int x, int y, unsigned short width,
                                          unsigned short height) const;
};

} // namespace Tilewright
