#pragma once

namespace Tilewright {

// Pixel type of an image. Four channel groups of six widths each, plus the
// palette type. Only RGBA_U8, RGB_U8 and PALETTE_8 have pixel operations; the
// other values exist for the source type and the comparisons.
//
// Unscoped on purpose: both Tilewright::RGBA_U8 and Tilewright::Type::RGBA_U8
// name the same value.
enum Type : int {
    RGBA_F64 = 0,
    RGBA_F32 = 1,
    RGBA_16 = 2,
    RGBA_U32 = 3,
    RGBA_U16 = 4,
    RGBA_U8 = 5,
    PALETTE_8 = 6,
    RGB_F64 = 7,
    RGB_F32 = 8,
    RGB_16 = 9,
    RGB_U32 = 10,
    RGB_U16 = 11,
    RGB_U8 = 12,
    CH2_F64 = 13,
    CH2_F32 = 14,
    CH2_16 = 15,
    CH2_U32 = 16,
    CH2_U16 = 17,
    CH2_U8 = 18,
    CH1_F64 = 19,
    CH1_F32 = 20,
    CH1_16 = 21,
    CH1_U32 = 22,
    CH1_U16 = 23,
    CH1_U8 = 24,
};

// Bits per pixel of a type; 0 for any value outside the enumeration.
constexpr unsigned int bitsPerPixel(Type type)
{
    constexpr unsigned int table[25] = {
        256, 128, 64, 128, 64, 32, // RGBA
        8,                         // PALETTE_8
        192, 96, 48, 96, 48, 24,   // RGB
        128, 64, 32, 64, 32, 16,   // CH2
        64, 32, 16, 32, 16, 8,     // CH1
    };
    const int index = static_cast<int>(type);
    return index >= 0 && index < 25 ? table[index] : 0u;
}

} // namespace Tilewright
