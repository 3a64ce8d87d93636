// The line rasteriser. No table of line starts is kept: every request searches from the text's start.
#include "display/text_layout.h"

#include <cstring>
#include <span>

#include "display/text_ring.h"
#include "hosts/window_text.h"
#include "state/viewer_state.h"

namespace display {

namespace {

constexpr uint8_t LineFeed = 0x0A;

std::span<const uint8_t> currentText() {
    const auto& s = viewerState;
    return {s.currentText, s.textSize};
}

}  // namespace

void countLines() {
    auto& s = viewerState;
    int16_t count = 1;
    for (uint32_t remaining = s.textSize, pos = 0; remaining > 0;) {
        const uint8_t b = s.currentText[pos++];
        --remaining;
        // A line feed opens a new line only when a byte follows it: the four bytes a, LF, b, LF
        // count as 2 lines, and an empty text still counts as 1.
        if (b == LineFeed && remaining > 0) ++count;
    }
    s.lineCount = count;
}

std::optional<uint32_t> findLineStart() {
    const auto start = hosts::lineStart(currentText(), viewerState.renderLine);
    if (!start) return std::nullopt;
    return static_cast<uint32_t>(*start);
}

void clearSlot(uint32_t slot) { std::memset(textRing.data() + slot, 0, SlotBytes); }

void drawGlyph(uint8_t code, uint32_t place) {
    const auto& font = viewerState.glyphFont;
    // A code beyond the font blanks its cell. From a slot's first row the glyph fills 16 of the 18
    // rows, and the last two stay as clearSlot left them.
    for (int r = 0; r < 16; ++r)
        textRing[place + SlotRowBytes * r] = code < GlyphCount ? font[code * GlyphBytes + r] : 0;
}

void rasteriseLine(uint32_t slot) {
    auto& s = viewerState;
    // Columns without a glyph are skipped below, so the slot's previous line would show through
    // them if it were not cleared first.
    clearSlot(slot);
    const hosts::WindowLine line = hosts::windowLine(currentText(), s.renderLine);
    for (int column = 0; column < hosts::WindowColumns; ++column)
        if (line.glyphs[column] != hosts::NoGlyph) drawGlyph(static_cast<uint8_t>(line.glyphs[column]), slot + column);
    s.renderColumn = static_cast<int16_t>(line.endColumn);
}

void renderWindowLines() {
    auto& s = viewerState;
    for (uint32_t k = 0; k < hosts::WindowLines; ++k) {
        s.renderColumn = 0;
        rasteriseLine(SlotBytes * k);
        // rasteriseLine reads renderLine, so each slot gets the next line; afterwards renderLine
        // stands WindowLines past its starting value.
        ++s.renderLine;
    }
}

}  // namespace display
