// The line rasteriser. No table of line starts is kept: every request searches from the text's start.
#include "display/text_layout.h"

#include <algorithm>
#include <cstring>

#include "display/text_ring.h"
#include "state/viewer_state.h"

namespace display {

namespace {

constexpr uint8_t Tab = 0x09;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint32_t LineSearchBudget = 10000;

// How far the current text's buffer reaches; nothing reads past it.
uint32_t currentTextCapacity() {
    const auto& s = viewerState;
    return s.currentText == s.menuText.data() ? static_cast<uint32_t>(s.menuText.size()) : ArticleBufferBytes;
}

}  // namespace

void countLines() {
    auto& s = viewerState;
    int16_t count = 1;
    for (uint32_t remaining = s.textSize, pos = 0; remaining > 0;) {
        const uint8_t b = s.currentText[pos++];
        --remaining;
        if (b == LineFeed && remaining > 0) ++count;
    }
    s.lineCount = count;
}

std::optional<uint32_t> findLineStart() {
    const auto& s = viewerState;
    if (s.renderLine == 0) return 0;
    if (s.renderLine >= s.lineCount) return std::nullopt;
    const uint32_t budget = std::min(LineSearchBudget, currentTextCapacity());
    int passed = 0;
    for (uint32_t pos = 0; pos < budget; ++pos) {
        if (s.currentText[pos] == LineFeed && ++passed == s.renderLine) return pos + 1;
    }
    return std::nullopt;
}

void clearSlot(uint32_t slot) { std::memset(textRing.data() + slot, 0, SlotBytes); }

void drawGlyph(uint8_t code, uint32_t place) {
    const auto& font = viewerState.glyphFont;
    for (int r = 0; r < 16; ++r)
        textRing[place + SlotRowBytes * r] = code < GlyphCount ? font[code * GlyphBytes + r] : 0;
}

void rasteriseLine(uint32_t slot) {
    auto& s = viewerState;
    clearSlot(slot);
    const auto start = findLineStart();
    if (!start) return;
    const uint32_t end = currentTextCapacity();
    uint32_t place = slot;
    for (uint32_t pos = *start; pos < end;) {
        const uint8_t b = s.currentText[pos++];
        if (b == CarriageReturn) break;
        if (b == Tab) {
            const int16_t next = static_cast<int16_t>((s.renderColumn & ~7) + 8);
            place += next - s.renderColumn;
            s.renderColumn = next;
        } else {
            drawGlyph(b, place);
            ++place;
            ++s.renderColumn;
        }
        if (s.renderColumn >= WindowColumns) break;
    }
}

void renderWindowLines() {
    auto& s = viewerState;
    for (uint32_t k = 0; k < WindowLines; ++k) {
        s.renderColumn = 0;
        rasteriseLine(SlotBytes * k);
        ++s.renderLine;
    }
}

}  // namespace display
