// Drawing on the 80 x 25 text screen: strings, filled areas, double-line frames of code page 437, and the
// two kinds of box the set-up screen shows (a list with a selection bar, an entry field).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace textscreen {

// An attribute byte: background in the high nibble, foreground in the low.
constexpr uint8_t attribute(uint8_t foreground, uint8_t background) {
    return static_cast<uint8_t>(background << 4 | (foreground & 0x0F));
}

enum Colour : uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

struct Rect {
    int column;
    int row;
    int width;
    int height;
};

// Everything is clipped to the screen.
void writeText(int column, int row, std::string_view text, uint8_t attr);
void writeCentred(int row, std::string_view text, uint8_t attr);
void fill(const Rect& area, uint8_t character, uint8_t attr);
void drawFrame(const Rect& area, uint8_t attr);

struct BoxColours {
    uint8_t frame;
    uint8_t title;
    uint8_t body;
    uint8_t bar;    // the selected row of a list
    uint8_t field;  // an entry field
    uint8_t shadow;
};

// A framed list: the title, a rule, then one row per item, the selected one under the bar. Centred on the
// screen between `top` and `bottom` rows; returns where it was drawn.
Rect drawList(std::string_view title, std::span<const std::string> items, int selected, const BoxColours& colours,
              int top, int bottom);

// A framed entry box: the title, and below it a field `fieldWidth` wide holding the text and a cursor.
Rect drawEntry(std::string_view title, std::string_view entered, int fieldWidth, const BoxColours& colours, int top,
               int bottom);

}  // namespace textscreen
