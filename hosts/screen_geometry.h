// Where things are on the viewer's 640 x 480 screen, said once: the text window and its selection band,
// the six buttons of the command bar with their labels and keys, and where a window of any size shows the
// screen. The viewer, its hosts and the background picture's drawing tool all read them from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace hosts {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// Every bound inclusive.
struct ScreenRect {
    int x0, y0, x1, y1;
    constexpr bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    constexpr int width() const { return x1 - x0 + 1; }
    constexpr int height() const { return y1 - y0 + 1; }
};

// The text window: 23 lines of 18 rows, 70 columns of 8 pixels. The viewer shows only bit 0 of the colour
// index in it, so the background picture holds colours 0 and 1 only there.
inline constexpr ScreenRect TextWindow{80, 8, 639, 421};
inline constexpr int WindowLines = 23;
inline constexpr int WindowColumns = TextWindow.width() / 8;
// The menu's selection band, over the window's line 11 (0-based).
inline constexpr ScreenRect SelectionBand{80, 204, 639, 221};
inline constexpr int BandLine = 11;
// The top line of a text stops this many lines before its end, the last line (after the final CR LF) unseen.
inline constexpr int LinesBeyondTop = WindowLines + 1;

struct ScreenButton {
    ScreenRect rect;
    std::array<std::string_view, 2> label;  // the second line empty for a one-line label
    uint8_t makeCode;                       // the key that chooses it, in scan code set 1
};

// MAIN, MUSIC, PALETTE CHANGE, SAVE, PRINT, QUIT: left to right, on F1 to F6.
inline constexpr std::array<ScreenButton, 6> ScreenButtons = {{
    {{62, 446, 104, 473}, {"MAIN", ""}, 0x3B},
    {{116, 446, 156, 473}, {"MUSIC", ""}, 0x3C},
    {{169, 446, 211, 473}, {"PALETTE", "CHANGE"}, 0x3D},
    {{223, 446, 263, 473}, {"SAVE", ""}, 0x3E},
    {{274, 446, 316, 473}, {"PRINT", ""}, 0x3F},
    {{328, 446, 368, 473}, {"QUIT", ""}, 0x40},
}};

// Where a window `width` x `height` pixels shows the screen: centred, at the largest whole multiple of
// 640 x 480 that fits (never blurred), or in a smaller window at the largest 4:3 area that fits.
struct ScreenArea {
    int x, y, width, height;
};
constexpr ScreenArea fitScreenArea(int width, int height) {
    const int scale = std::min(width / ScreenWidth, height / ScreenHeight);
    const int areaWidth = scale >= 1 ? ScreenWidth * scale : std::min(width, height * 4 / 3);
    const int areaHeight = scale >= 1 ? ScreenHeight * scale : areaWidth * 3 / 4;
    return {(width - areaWidth) / 2, (height - areaHeight) / 2, areaWidth, areaHeight};
}

// The height in `area` of a picture `rows` high (480, or 400 in text mode), centred there: text mode
// stands in the same 4:3 area, in rows of one whole height when the area is a whole multiple.
constexpr int pictureHeightIn(const ScreenArea& area, int rows) {
    if (rows == ScreenHeight || area.width < ScreenWidth) return area.height;
    return rows * (area.height / rows);
}

// The screen pixel under a point of the window, given where the screen is shown (`left`, `top`, `width`,
// `height`, in the window's units); outside the area it lies off the screen.
struct ScreenPoint {
    int x, y;
};
constexpr ScreenPoint screenPointAt(double x, double y, double left, double top, double width, double height) {
    return {static_cast<int>((x - left) * ScreenWidth / width), static_cast<int>((y - top) * ScreenHeight / height)};
}

}  // namespace hosts
