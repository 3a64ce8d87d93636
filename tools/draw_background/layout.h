// Where the viewer puts things on the screen; the picture is drawn around these.
#pragma once

#include <array>
#include <string_view>

namespace background {

struct Rect {
    int x0, y0, x1, y1;  // inclusive
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Text window: the viewer shows only bit 0 of the colour index here, so it holds colours 0 and 1 only.
inline constexpr Rect TextWindow{80, 8, 639, 421};
// The highlight band the viewer draws over the window's middle rows.
inline constexpr Rect HighlightBand{80, 204, 639, 221};

struct Button {
    Rect rect;
    std::array<std::string_view, 2> lines;  // second line empty for one-line labels
};

inline constexpr std::array<Button, 6> Buttons = {{
    {{62, 446, 104, 473}, {"MAIN", ""}},
    {{116, 446, 156, 473}, {"MUSIC", ""}},
    {{169, 446, 211, 473}, {"PALETTE", "CHANGE"}},
    {{223, 446, 263, 473}, {"SAVE", ""}},
    {{274, 446, 316, 473}, {"PRINT", ""}},
    {{328, 446, 368, 473}, {"QUIT", ""}},
}};

}  // namespace background
