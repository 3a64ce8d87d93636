// Icons cut out of the paletted background picture: the disc inscribed in a square of it, at any size, in
// the picture's own colours plus one clear colour outside the disc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icon {

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<Rgba> palette;
    std::vector<uint8_t> pixels;  // palette indices, one byte a pixel, rows top down

    uint8_t at(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Square {
    int x, y, side;
};

// Throw std::runtime_error with libpng's reason; a picture without a palette is refused.
Picture readPicture(const std::string& path);
void writePicture(const std::string& path, const Picture& picture);

// Growing picks the nearest source pixel, so the art keeps its hard edges; shrinking averages each box and
// takes the closest palette colour, so dithered shades become the solid shade they stand for. A pixel
// less than half inside the disc is clear. The clear colour is the last palette entry.
Picture cutIcon(const Picture& source, Square square, int size);

}  // namespace icon
