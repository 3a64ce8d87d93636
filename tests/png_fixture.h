// Test pictures: PNG files of any size, colour type, bit depth and palette, made with the project's encoder.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct PngPicture {
    png_uint_32 width = 640;
    png_uint_32 height = 480;
    int colourType = PNG_COLOR_TYPE_PALETTE;
    int bitDepth = 4;
    int paletteSize = 16;
    std::vector<std::array<uint8_t, 3>> colours;  // the palette's first entries; grey levels for the rest
    std::function<int(png_uint_32 x, png_uint_32 y)> pixel = [](png_uint_32, png_uint_32) { return 0; };
};

// The file's bytes; throws std::runtime_error when libpng fails.
std::string encodePng(const PngPicture& picture);

// A 640 x 480 picture, all colour 0, whose image data goes on for `gibibytes` GiB of zeros past its last
// row, in a file of about a thousandth of that: its pixels are all there, what follows them is no picture.
std::string pictureBomb(int gibibytes);

}  // namespace testing_support
