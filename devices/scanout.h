// The adapter's scan-out: what the monitor shows for the display memory, as 32-bit XRGB pixels.
// Graphics mode gives 640 x 480; text mode 640 x 400 (80 x 25 cells of 8 x 16).
#pragma once

#include <cstdint>
#include <vector>

#include "devices/vga.h"

namespace platform {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row after row
};

// A 6-bit DAC component as an 8-bit intensity, rounded.
constexpr uint8_t dacTo8Bit(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

void scanOut(const Vga& adapter, Frame& frame);

// Whether two adapters would scan out the same picture (mode, visible memory, colours).
bool sameScanOut(const Vga& a, const Vga& b);

}  // namespace platform
