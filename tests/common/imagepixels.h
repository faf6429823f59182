#pragma once
// The colour of a picture pixel (top-down coordinates), read straight from an
// image's storage: RGBA_U8 is blue, green, red, alpha; RGB_U8 red, green,
// blue; PALETTE_8 an index into red, green, blue, alpha entries.

#include "image/image.h"

#include <QColor>

inline QColor pixelOf(const Tilewright::Image &image, int x, int y)
{
    const int width = int(image.m_extent.right);
    const int row = int(image.m_extent.bottom) - 1 - y;
    const unsigned char *pixels = image.m_pixels.m_data;
    switch (image.m_type) {
    case Tilewright::RGBA_U8: {
        const unsigned char *p = pixels + (size_t(row) * width + x) * 4;
        return QColor(p[2], p[1], p[0], p[3]);
    }
    case Tilewright::RGB_U8: {
        const unsigned char *p = pixels + (size_t(row) * width + x) * 3;
        return QColor(p[0], p[1], p[2]);
    }
    case Tilewright::PALETTE_8: {
        const unsigned char *entry = image.m_palette.m_data + pixels[size_t(row) * width + x] * 4;
        return QColor(entry[0], entry[1], entry[2], entry[3]);
    }
    default:
        return QColor();
    }
}
