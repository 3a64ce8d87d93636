// Boxes are drawn with a one-cell margin inside the frame and a shadow one cell right and below, the way
// set-up programs of the text-mode days looked.
#include "textscreen/text_screen.h"

#include <algorithm>

#include "devices/vga.h"

namespace textscreen {

namespace {

// Code page 437 double-line box pieces.
constexpr uint8_t TopLeft = 0xC9, TopRight = 0xBB, BottomLeft = 0xC8, BottomRight = 0xBC;
constexpr uint8_t Horizontal = 0xCD, Vertical = 0xBA;
constexpr uint8_t RuleLeft = 0xC7, RuleRight = 0xB6, SingleHorizontal = 0xC4;
constexpr uint8_t CursorBlock = 0xDB;

bool onScreen(int column, int row) {
    return column >= 0 && column < devices::TextColumns && row >= 0 && row < devices::TextRows;
}

void put(int column, int row, uint8_t character, uint8_t attr) {
    if (onScreen(column, row)) devices::vga().putText(column, row, character, attr);
}

// The box of that inner size, centred across and in the band of rows.
Rect centredBox(int innerWidth, int innerHeight, int top, int bottom) {
    const int width = std::min(innerWidth + 4, devices::TextColumns - 1);
    const int height = innerHeight + 2;
    const int row = top + std::max(0, (bottom - top + 1 - height) / 2);
    return Rect{(devices::TextColumns - width) / 2, row, width, height};
}

void shadow(const Rect& box, uint8_t attr) {
    for (int r = box.row + 1; r <= box.row + box.height; ++r) put(box.column + box.width, r, ' ', attr);
    for (int c = box.column + 1; c <= box.column + box.width; ++c) put(c, box.row + box.height, ' ', attr);
}

void rule(const Rect& box, int row, uint8_t attr) {
    put(box.column, row, RuleLeft, attr);
    for (int c = box.column + 1; c < box.column + box.width - 1; ++c) put(c, row, SingleHorizontal, attr);
    put(box.column + box.width - 1, row, RuleRight, attr);
}

// A frame with a body, its title centred on the first inner row and a rule under it.
void titledBox(const Rect& box, std::string_view title, const BoxColours& colours) {
    fill(box, ' ', colours.body);
    drawFrame(box, colours.frame);
    shadow(box, colours.shadow);
    const int titleColumn = box.column + (box.width - static_cast<int>(title.size())) / 2;
    writeText(titleColumn, box.row + 1, title, colours.title);
    rule(box, box.row + 2, colours.frame);
}

}  // namespace

void writeText(int column, int row, std::string_view text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i)
        put(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
}

void writeCentred(int row, std::string_view text, uint8_t attr) {
    writeText((devices::TextColumns - static_cast<int>(text.size())) / 2, row, text, attr);
}

void fill(const Rect& area, uint8_t character, uint8_t attr) {
    for (int r = area.row; r < area.row + area.height; ++r)
        for (int c = area.column; c < area.column + area.width; ++c) put(c, r, character, attr);
}

void drawFrame(const Rect& area, uint8_t attr) {
    if (area.width < 2 || area.height < 2) return;
    const int right = area.column + area.width - 1;
    const int bottom = area.row + area.height - 1;
    for (int c = area.column + 1; c < right; ++c) {
        put(c, area.row, Horizontal, attr);
        put(c, bottom, Horizontal, attr);
    }
    for (int r = area.row + 1; r < bottom; ++r) {
        put(area.column, r, Vertical, attr);
        put(right, r, Vertical, attr);
    }
    put(area.column, area.row, TopLeft, attr);
    put(right, area.row, TopRight, attr);
    put(area.column, bottom, BottomLeft, attr);
    put(right, bottom, BottomRight, attr);
}

Rect drawList(std::string_view title, std::span<const std::string> items, int selected, const BoxColours& colours,
              int top, int bottom) {
    int inner = static_cast<int>(title.size());
    for (const auto& item : items) inner = std::max(inner, static_cast<int>(item.size()) + 2);
    const Rect box = centredBox(inner, static_cast<int>(items.size()) + 2, top, bottom);
    titledBox(box, title, colours);
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = box.row + 3 + static_cast<int>(i);
        const bool isSelected = static_cast<int>(i) == selected;
        const uint8_t attr = isSelected ? colours.bar : colours.body;
        fill(Rect{box.column + 1, row, box.width - 2, 1}, ' ', attr);
        writeText(box.column + 2, row, items[i], attr);
    }
    return box;
}

Rect drawEntry(std::string_view title, std::string_view entered, int fieldWidth, const BoxColours& colours, int top,
               int bottom) {
    const int inner = std::max(static_cast<int>(title.size()), fieldWidth);
    const Rect box = centredBox(inner, 3, top, bottom);
    titledBox(box, title, colours);
    const int fieldColumn = box.column + (box.width - fieldWidth) / 2;
    const int fieldRow = box.row + 3;
    fill(Rect{fieldColumn, fieldRow, fieldWidth, 1}, ' ', colours.field);
    writeText(fieldColumn, fieldRow, entered, colours.field);
    if (static_cast<int>(entered.size()) < fieldWidth)
        put(fieldColumn + static_cast<int>(entered.size()), fieldRow, CursorBlock, colours.field);
    return box;
}

}  // namespace textscreen
