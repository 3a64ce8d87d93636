// PNG files through libpng, the project's one encoder: pictures of the screen as the user sees it, and
// indexed pictures with their palettes (the background picture, the icons, test pictures of any depth).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/frame.h"

namespace hosts {

struct PngImage {
    enum class Colours { Rgb, Indexed };
    uint32_t width = 0;
    uint32_t height = 0;
    Colours colours = Colours::Rgb;
    int bitDepth = 8;                             // of an index: 1, 2, 4 or 8; RGB is always 8
    std::vector<std::array<uint8_t, 3>> palette;  // of an indexed picture
    std::vector<uint8_t> paletteAlpha;            // the entries' opacity from the first; the rest are opaque
    std::vector<uint8_t> samples;                 // rows top down: red, green, blue a pixel, or one index a pixel
    int compressionLevel = -1;                    // zlib's, -1 its default
    std::string comment;                          // a "Comment" text chunk for the picture's maker, when given
};

// The file's bytes; empty when libpng refuses the picture.
std::vector<uint8_t> encodePng(const PngImage& image);
// False when the picture is refused or the file cannot be written, with errno saying why.
bool writePng(const std::string& path, const PngImage& image);
bool writePng(const std::string& path, const Frame& frame);

}  // namespace hosts
