#include "hosts/web/canvas_rows.h"

#include <bit>
#include <cstddef>

namespace hosts {

static_assert(std::endian::native == std::endian::little, "a word's low byte is the canvas's first");

uint32_t* CanvasRows::beginRows(int height, int first, int count, int& pitch) {
    height_ = height;
    first_ = first;
    count_ = count;
    pitch = ScreenWidth;
    return pixels_.get() + static_cast<size_t>(ScreenWidth) * static_cast<size_t>(first);
}

void CanvasRows::endRows() {
    uint32_t* const begin = pixels_.get() + static_cast<size_t>(ScreenWidth) * static_cast<size_t>(first_);
    uint32_t* const end = begin + static_cast<size_t>(ScreenWidth) * static_cast<size_t>(count_);
    // 0x00RRGGBB becomes 0xFFBBGGRR: bytes R, G, B, then an opaque A.
    for (uint32_t* p = begin; p != end; ++p)
        *p = 0xFF000000u | (*p & 0xFFu) << 16 | (*p & 0xFF00u) | (*p >> 16 & 0xFFu);
}

}  // namespace hosts
