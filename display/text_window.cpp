// The window compositor and the steps of the smooth one-line scrolls. The ring rows stay where they were
// drawn: a scroll only moves the ring row shown at the window's top, two rows a step in the menu (9 steps)
// and nine rows a step in an article (2 steps).
#include "display/text_window.h"

#include <array>

#include "devices/vga.h"
#include "display/cursor.h"
#include "display/text_layout.h"
#include "display/text_ring.h"
#include "state/viewer_state.h"

namespace display {

TextRing textRing{};

void blitWindow(uint32_t start) {
    hideCursor();
    auto& vga = platform::vga();
    const bool menu = viewerState.viewMode == ViewMode::Menu;
    uint32_t src = start % RingBytes;
    uint32_t dst = WindowScreenOffset;
    const uint8_t* bg = viewerState.backgroundPicture + WindowScreenOffset;
    std::array<uint8_t, SlotRowBytes> text;
    std::array<uint8_t, SlotRowBytes> ground;
    for (int y = 0; y < WindowRows; ++y) {
        const uint8_t invert = (menu && y >= BandFirstRow && y <= BandLastRow) ? 0xFF : 0x00;
        for (uint32_t i = 0; i < SlotRowBytes; ++i) {
            text[i] = textRing[src + i] ^ invert;
            ground[i] = text[i] | bg[i];
        }
        vga.writeBlocks(dst, SlotRowBytes, {0x01, ground.data()}, {0x0E, text.data()});
        src = (src + SlotRowBytes) % RingBytes;
        dst += 80;
        bg += 80;
    }
    showCursor();
}

uint32_t previousSlot(uint32_t offset) { return offset == 0 ? RingBytes - SlotBytes : offset - SlotBytes; }

ScrollSteps scrollSteps() {
    if (viewerState.viewMode == ViewMode::Menu) return {9, 2 * SlotRowBytes};
    return {2, 9 * SlotRowBytes};
}

void rasteriseIncoming(int16_t line) {
    auto& s = viewerState;
    s.renderLine = line;
    s.renderColumn = 0;
    rasteriseLine(previousSlot(s.ringTop));
}

}  // namespace display
