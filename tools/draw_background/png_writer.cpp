// The canvas handed to the project's PNG encoder: 4-bit indices, the palette's 6-bit levels as 8-bit
// ones, the strongest compression.
#include "png_writer.h"

#include <cstdio>

#include "devices/scanout.h"
#include "hosts/media/png_writer.h"

namespace background {

bool writeIndexedPng(const Canvas& canvas, const std::string& path) {
    platform::PngImage image;
    image.width = ScreenWidth;
    image.height = ScreenHeight;
    image.colours = platform::PngImage::Colours::Indexed;
    image.bitDepth = 4;
    for (const auto& [r, g, b] : VgaPalette)
        image.palette.push_back({platform::dacTo8Bit(r), platform::dacTo8Bit(g), platform::dacTo8Bit(b)});
    image.samples = canvas.pixels();
    for (uint8_t& index : image.samples) index &= 15;
    image.compressionLevel = 9;
    if (platform::writePng(path, image)) return true;
    std::fprintf(stderr, "%s: PNG write failed\n", path.c_str());
    return false;
}

}  // namespace background
