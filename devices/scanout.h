// The adapter's scan-out: what the monitor shows for the display memory, as 32-bit XRGB pixels.
// Graphics mode gives 640 x 480; text mode 640 x 400 (80 x 25 cells of 8 x 16).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/vga.h"
#include "hosts/frame.h"
#include "hosts/media/png_writer.h"
#include "hosts/screen_geometry.h"

namespace devices {

inline constexpr int ScanOutWidth = hosts::ScreenWidth;

// A 6-bit DAC component as an 8-bit intensity, rounded.
constexpr uint8_t dacTo8Bit(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

// A 16-colour screen picture for the PNG encoder: 640 x 480 at 4 bits an index, its colours the DAC's 6-bit
// levels (red, green, blue a colour) as the scan-out shows them. The indices, one a pixel, are left to fill.
inline hosts::PngImage indexedScreenPicture(const std::array<uint8_t, 48>& levels) {
    hosts::PngImage image;
    image.width = hosts::ScreenWidth;
    image.height = hosts::ScreenHeight;
    image.colours = hosts::PngImage::Colours::Indexed;
    image.bitDepth = 4;
    for (size_t i = 0; i < levels.size(); i += 3)
        image.palette.push_back({dacTo8Bit(levels[i]), dacTo8Bit(levels[i + 1]), dacTo8Bit(levels[i + 2])});
    image.samples.resize(static_cast<size_t>(hosts::ScreenWidth) * hosts::ScreenHeight);
    return image;
}

// The ways the graphics scan-out can work: one for any processor, and a wider one for those with AVX2.
// Both give the same pixels; the best the processor offers is chosen when the program runs.
enum class ScanOutPath { Plain, Avx2 };
ScanOutPath bestScanOutPath();

// Rows 480 in graphics mode, 400 in text mode.
int scanOutHeight(const Vga& adapter);
// Scan-out rows first to first + count - 1 into pixels, row after row, pitch pixels apart.
void scanOutRows(const Vga& adapter, int first, int count, uint32_t* pixels, int pitch,
                 ScanOutPath path = bestScanOutPath());
// The whole picture.
void scanOut(const Vga& adapter, hosts::Frame& frame);

// The adapter's own text-mode font: 256 glyphs of 16 rows, one byte a row.
extern const std::array<uint8_t, 4096> textModeFont;

// The 256 glyphs of 16 rows text mode shows from now on, as a font loaded into the adapter; nullptr goes
// back to the built-in one. The glyphs must stay in memory while loaded.
void loadTextModeFont(const uint8_t* glyphs);

// The adapter's current scan-out, written as a PNG; false when the file cannot be written.
bool writeScreenshot(const std::string& path);

}  // namespace devices
