// The canvas handed to the project's PNG encoder: 4-bit indices, the palette's 6-bit levels as 8-bit
// ones, the strongest compression.
#include "png_writer.h"

#include <cstdio>

#include "hosts/media/png_writer.h"

namespace background {

namespace {

// Six-bit DAC level to eight bits, rounded.
uint8_t eightBit(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

}  // namespace

bool writeIndexedPng(const Canvas& canvas, const std::string& path) {
    platform::PngImage image;
    image.width = ScreenWidth;
    image.height = ScreenHeight;
    image.colours = platform::PngImage::Colours::Indexed;
    image.bitDepth = 4;
    for (const auto& [r, g, b] : VgaPalette) image.palette.push_back({eightBit(r), eightBit(g), eightBit(b)});
    image.samples = canvas.pixels();
    for (uint8_t& index : image.samples) index &= 15;
    image.compressionLevel = 9;
    if (platform::writePng(path, image)) return true;
    std::fprintf(stderr, "%s: PNG write failed\n", path.c_str());
    return false;
}

}  // namespace background
