// A finished picture of the screen as the user sees it, the form in which a host presents it and a
// picture file stores it.
#pragma once

#include <cstdint>
#include <vector>

namespace hosts {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row after row
};

}  // namespace hosts
