// The line search goes from the text's start every time, as the window's own drawing does.
#include "hosts/window_text.h"

#include "hosts/cp437.h"

namespace hosts {

namespace {

constexpr uint8_t Tab = 0x09;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t CarriageReturn = 0x0D;

bool blank(int16_t glyph) { return glyph == NoGlyph || glyph == 0x00 || glyph == ' ' || glyph == 0xFF; }

// The shade, box-drawing and block pieces of code page 437.
bool drawingPiece(int16_t glyph) { return glyph >= 0xB0 && glyph <= 0xDF; }

void trimEnd(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

std::optional<size_t> lineStart(std::span<const uint8_t> text, int line) {
    if (line == 0) return 0;
    if (line < 0) return std::nullopt;
    int passed = 0;
    for (size_t pos = 0; pos + 1 < text.size(); ++pos)
        if (text[pos] == LineFeed && ++passed == line) return pos + 1;
    return std::nullopt;
}

WindowLine windowLine(std::span<const uint8_t> text, int line) {
    WindowLine shown;
    shown.glyphs.fill(NoGlyph);
    const auto start = lineStart(text, line);
    if (!start) return shown;
    int& column = shown.endColumn;
    for (size_t pos = *start; pos < text.size() && column < WindowColumns; ++pos) {
        const uint8_t b = text[pos];
        if (b == CarriageReturn) break;
        if (b == Tab)
            column = (column / TabColumns + 1) * TabColumns;
        else
            shown.glyphs[column++] = b;
    }
    return shown;
}

std::string windowLineText(std::span<const uint8_t> text, int line) {
    std::string out;
    for (const int16_t glyph : windowLine(text, line).glyphs)
        appendUtf8(out, blank(glyph) ? U' ' : unicodeFromCp437(static_cast<uint8_t>(glyph)));
    trimEnd(out);
    return out;
}

std::vector<std::string> windowLineFields(std::span<const uint8_t> text, int line) {
    std::vector<std::string> fields;
    std::string field;
    const auto endField = [&] {
        trimEnd(field);
        if (!field.empty()) fields.push_back(field);
        field.clear();
    };
    for (const int16_t glyph : windowLine(text, line).glyphs) {
        if (glyph == NoGlyph) {
            endField();
        } else if (!field.empty() || !blank(glyph)) {
            appendUtf8(field, blank(glyph) ? U' ' : unicodeFromCp437(static_cast<uint8_t>(glyph)));
        }
    }
    endField();
    return fields;
}

std::string windowLineLabel(std::span<const uint8_t> text, int line) {
    std::string label;
    for (const std::string& field : windowLineFields(text, line)) label += (label.empty() ? "" : ", ") + field;
    return label;
}

bool isPictureLine(std::span<const uint8_t> text, int line) {
    int glyphs = 0, pieces = 0;
    for (const int16_t glyph : windowLine(text, line).glyphs) {
        if (blank(glyph)) continue;
        ++glyphs;
        if (drawingPiece(glyph)) ++pieces;
    }
    return pieces * 2 > glyphs;
}

}  // namespace hosts
