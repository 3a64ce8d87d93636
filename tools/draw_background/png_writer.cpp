// The canvas handed to the project's PNG encoder: 4-bit indices, the palette's 6-bit levels as 8-bit
// ones, the strongest compression.
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "devices/scanout.h"
#include "hosts/media/png_writer.h"

namespace background {

bool writeIndexedPng(const Canvas& canvas, const std::string& path) {
    std::array<uint8_t, 48> levels{};
    for (size_t k = 0; k < VgaPalette.size(); ++k)
        std::copy(VgaPalette[k].begin(), VgaPalette[k].end(), &levels[3 * k]);
    hosts::PngImage image = devices::indexedScreenPicture(levels);
    image.samples = canvas.pixels();
    for (uint8_t& index : image.samples) index &= 15;
    image.compressionLevel = 9;
    if (hosts::writePng(path, image)) return true;
    std::fprintf(stderr, "%s: PNG write failed\n", path.c_str());
    return false;
}

}  // namespace background
