// The picture's own bitmap lettering: small capitals for the buttons, a bold lower case for the issue
// line and large capitals for the title.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace background {

struct Glyph {
    char code;
    std::vector<std::string_view> rows;  // '#' = ink
    int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
};

struct PixelFont {
    std::vector<Glyph> glyphs;
    int height;
    int spacing;     // blank columns between letters
    int spaceWidth;  // width of ' '
    const Glyph* find(char code) const;
    int textWidth(std::string_view text) const;
    // Calls `ink(x, y)` for every inked pixel of `text` with its top-left corner at (left, top).
    void forEachInk(std::string_view text, int left, int top, const std::function<void(int, int)>& ink) const;
};

const PixelFont& buttonFont();  // 6 rows, thin capitals
const PixelFont& issueFont();   // 9 rows, bold lower case and digits
const PixelFont& titleFont();   // 17 rows, bold capitals

}  // namespace background
