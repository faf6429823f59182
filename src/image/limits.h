#pragma once

namespace Tilewright {

// Longest side, in pixels, of any image the program holds, reads or writes:
// an image's sides are 16-bit.
inline constexpr unsigned maxImageSide = 65535;

} // namespace Tilewright
