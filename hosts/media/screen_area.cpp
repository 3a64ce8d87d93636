// Rows and columns are mapped once per picture size; the copy then takes whole runs of a source pixel.
#include "hosts/media/screen_area.h"

#include <algorithm>
#include <vector>

namespace hosts {

namespace {

// For every position of the area, the picture's position under its centre.
std::vector<int> sourcePositions(int areaSize, int pictureSize) {
    std::vector<int> positions(static_cast<size_t>(areaSize));
    for (int i = 0; i < areaSize; ++i)
        positions[static_cast<size_t>(i)] = static_cast<int>((2ll * i + 1) * pictureSize / (2ll * areaSize));
    return positions;
}

}  // namespace

void scaleToScreenArea(const Frame& picture, int scale, Frame& out) {
    out.width = ScreenWidth * scale;
    out.height = ScreenHeight * scale;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    const std::vector<int> columns = sourcePositions(out.width, picture.width);
    const std::vector<int> rows = sourcePositions(out.height, picture.height);
    for (int y = 0; y < out.height; ++y) {
        uint32_t* to = &out.pixels[static_cast<size_t>(y) * static_cast<size_t>(out.width)];
        if (y > 0 && rows[static_cast<size_t>(y)] == rows[static_cast<size_t>(y) - 1]) {
            std::copy_n(to - out.width, out.width, to);
            continue;
        }
        const uint32_t* from =
            &picture.pixels[static_cast<size_t>(rows[static_cast<size_t>(y)]) * static_cast<size_t>(picture.width)];
        for (int x = 0; x < out.width; ++x) to[x] = from[columns[static_cast<size_t>(x)]];
    }
}

void letterbox(const Frame& area, int width, int height, Frame& out) {
    if (out.width != width || out.height != height) {  // the bars stay as they are from then on
        out.width = width;
        out.height = height;
        out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    const int left = (width - area.width) / 2, top = (height - area.height) / 2;
    for (int y = 0; y < area.height; ++y)
        std::copy_n(&area.pixels[static_cast<size_t>(y) * static_cast<size_t>(area.width)], area.width,
                    &out.pixels[static_cast<size_t>(y + top) * static_cast<size_t>(width) + static_cast<size_t>(left)]);
}

}  // namespace hosts
