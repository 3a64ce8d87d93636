// Colour data of the 16-colour screen: the DAC palette (6-bit red, green, blue per colour) and the
// attribute controller's palette registers (16 colours and the border).
#pragma once

#include <array>
#include <cstdint>

namespace display {

using DacPalette = std::array<uint8_t, 48>;
using PaletteRegisters = std::array<uint8_t, 17>;

inline constexpr int PlaneBytes = 38400;  // 640 x 480 pixels, 8 to a byte
inline constexpr int PictureBytes = 4 * PlaneBytes;
inline constexpr int GlyphCount = 255;
inline constexpr int GlyphBytes = 16;

// One copy of the pointer: 16 rows, bit 15 the leftmost pixel.
using CursorWords = std::array<uint16_t, 16>;

}  // namespace display
