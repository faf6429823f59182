#pragma once

// Small images for the image-core tests, built by writing the stored bytes by
// hand (rows bottom-up), so that they do not depend on the code under test.

#include "image/image.h"

#include <QImage>

#include <memory>
#include <random>

namespace ImageFixtures {

// RGBA_U8: each pixel blue, green, red, alpha.
inline std::shared_ptr<Tilewright::Image> rgbaFrom(const QImage &source)
{
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    auto image = std::make_shared<Tilewright::Image>(argb.width(), argb.height(), Tilewright::RGBA_U8);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            unsigned char *p = image->m_pixels.m_data + (static_cast<long long>(argb.height() - 1 - y) * argb.width() + x) * 4;
            p[0] = qBlue(c);
            p[1] = qGreen(c);
            p[2] = qRed(c);
            p[3] = qAlpha(c);
        }
    }
    return image;
}

// RGB_U8: each pixel red, green, blue.
inline std::shared_ptr<Tilewright::Image> rgbFrom(const QImage &source)
{
    auto image = std::make_shared<Tilewright::Image>(source.width(), source.height(), Tilewright::RGB_U8);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c = source.pixel(x, y);
            unsigned char *p = image->m_pixels.m_data + (static_cast<long long>(source.height() - 1 - y) * source.width() + x) * 3;
            p[0] = qRed(c);
            p[1] = qGreen(c);
            p[2] = qBlue(c);
        }
    }
    return image;
}

// Random ARGB32 pixels; opaque ones without withAlpha.
inline QImage noise(int width, int height, unsigned seed, bool withAlpha = true)
{
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const quint32 v = random();
            image.setPixel(x, y, withAlpha ? v : (v | 0xFF000000u));
        }
    }
    return image;
}

inline QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The first count bytes of a buffer (all of them for -1); empty without storage.
inline QByteArray bytes(const Tilewright::Buffer &buffer, long long count = -1)
{
    if (!buffer.m_data)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(buffer.m_data), int(count < 0 ? buffer.m_size : count));
}

} // namespace ImageFixtures
