// The palette is sorted by colour, so that pictures of the same colours get the same palette and the same
// indices, which lets a GIF encoder keep only what changed. Neighbouring pixels mostly share a colour, so
// each pass tries the last colour first.
#include "hosts/media/indexed_picture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace hosts {

bool toIndexed(const Frame& picture, uint8_t* indices, int stride, uint32_t palette[256]) {
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t colour = picture.pixels[i] | 0xFF000000u;
        if (i > 0 && picture.pixels[i] == picture.pixels[i - 1]) continue;
        if (std::find(colours.begin(), colours.end(), colour) != colours.end()) continue;
        if (colours.size() == 256) return false;
        colours.push_back(colour);
    }
    std::sort(colours.begin(), colours.end());
    std::fill_n(palette, 256, 0xFF000000u);
    std::copy(colours.begin(), colours.end(), palette);

    uint32_t lastColour = 0;
    uint8_t lastIndex = 0;
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = &picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width)];
        uint8_t* to = indices + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t colour = row[x] | 0xFF000000u;
            if (colour != lastColour || (x == 0 && y == 0)) {
                lastIndex =
                    static_cast<uint8_t>(std::lower_bound(colours.begin(), colours.end(), colour) - colours.begin());
                lastColour = colour;
            }
            to[x] = lastIndex;
        }
    }
    return true;
}

}  // namespace hosts
