// The window compositor and the smooth one-line scrolls. The ring rows stay where they were drawn: a
// scroll only moves the ring row shown at the window's top, two rows a step in the menu (9 steps) and
// nine rows a step in an article (2 steps), each step composed after a vertical retrace.
#include "display/text_window.h"

#include <array>

#include "core/frame_tick.h"
#include "core/viewer_state.h"
#include "display/cursor.h"
#include "display/text_layout.h"
#include "display/text_ring.h"
#include "platform/vga.h"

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

namespace {

struct ScrollSteps {
    int count;
    uint32_t bytes;
};

ScrollSteps scrollSteps() {
    if (viewerState.viewMode == ViewMode::Menu) return {9, 2 * SlotRowBytes};
    return {2, 9 * SlotRowBytes};
}

// Draws the line that scrolls in into the spare slot, the one before ringTop.
void rasteriseIncoming(int16_t line) {
    auto& s = viewerState;
    s.renderLine = line;
    s.renderColumn = 0;
    rasteriseLine(previousSlot(s.ringTop));
}

}  // namespace

void scrollDown() {
    auto& s = viewerState;
    hideCursor();
    rasteriseIncoming(static_cast<int16_t>(s.topLine + 23));
    const ScrollSteps steps = scrollSteps();
    for (int k = 1; k <= steps.count; ++k) {
        core::frameTick();
        blitWindow((s.ringTop + k * steps.bytes) % RingBytes);
    }
    s.ringTop = (s.ringTop + SlotBytes) % RingBytes;
    showCursor();
}

void scrollUp() {
    auto& s = viewerState;
    hideCursor();
    rasteriseIncoming(static_cast<int16_t>(s.topLine - 1));
    const ScrollSteps steps = scrollSteps();
    for (int k = 1; k <= steps.count; ++k) {
        core::frameTick();
        blitWindow((s.ringTop + RingBytes - k * steps.bytes) % RingBytes);
    }
    s.ringTop = (s.ringTop + RingBytes - SlotBytes) % RingBytes;
    showCursor();
}

}  // namespace display
