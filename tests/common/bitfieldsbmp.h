#pragma once
// A 32-bit BMP as common tools write it, built byte by byte: a 124-byte
// (version 5) information header, BI_BITFIELDS with the masks
// R 0x00FF0000, G 0x0000FF00, B 0x000000FF, A 0xFF000000, rows bottom-up.

#include <QByteArray>
#include <QColor>

#include <cstdint>

// The colour of pixel (x, y), top-down, in the fixture: every channel
// varies, and alpha runs from transparent over half-transparent to opaque.
inline QColor bitFieldsBmpColour(int x, int y)
{
    return QColor((x * 3) % 256, (y * 5) % 256, (x + 2 * y) % 256, (x * 11 + y * 7) % 256);
}

inline QByteArray bitFieldsBmp(int width, int height)
{
    QByteArray bytes;
    const auto put16 = [&bytes](std::uint16_t value) {
        bytes.append(char(value & 0xFF));
        bytes.append(char(value >> 8));
    };
    const auto put32 = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t headerSize = 124;
    const std::uint32_t offset = 14 + headerSize;
    const std::uint32_t pixelBytes = std::uint32_t(width) * std::uint32_t(height) * 4;
    // File header.
    bytes.append("BM", 2);
    put32(offset + pixelBytes);
    put32(0);
    put32(offset);
    // BITMAPV5HEADER.
    put32(headerSize);
    put32(std::uint32_t(width));
    put32(std::uint32_t(height)); // positive: bottom-up
    put16(1);                     // planes
    put16(32);                    // bits per pixel
    put32(3);                     // BI_BITFIELDS
    put32(pixelBytes);
    put32(2835);                  // 72 dpi
    put32(2835);
    put32(0);                     // colours used
    put32(0);                     // important colours
    put32(0x00FF0000);            // red mask
    put32(0x0000FF00);            // green mask
    put32(0x000000FF);            // blue mask
    put32(0xFF000000);            // alpha mask
    put32(0x73524742);            // LCS_sRGB ("sRGB")
    for (int i = 0; i < 9; ++i)   // end points, unused for sRGB
        put32(0);
    put32(0);                     // gamma red, green, blue
    put32(0);
    put32(0);
    put32(4);                     // LCS_GM_IMAGES
    put32(0);                     // profile data
    put32(0);                     // profile size
    put32(0);                     // reserved
    // Pixels, bottom row first, each as the 32-bit value A R G B.
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const QColor c = bitFieldsBmpColour(x, row);
            put32(std::uint32_t(c.alpha()) << 24 | std::uint32_t(c.red()) << 16
                  | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()));
        }
    }
    return bytes;
}
