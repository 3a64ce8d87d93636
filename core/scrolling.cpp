// The line that comes in is drawn first; ringTop moves by a whole slot only after the last step.
#include "core/scrolling.h"

#include "core/frame_tick.h"
#include "display/cursor.h"
#include "display/text_ring.h"
#include "display/text_window.h"
#include "state/viewer_state.h"

namespace core {

namespace {

using display::RingBytes;

// direction: +1 brings in the line below the window, -1 the line above it.
void scrollLine(int16_t incomingLine, int direction) {
    auto& s = viewerState;
    display::hideCursor();
    display::rasteriseIncoming(incomingLine);
    const display::ScrollSteps steps = display::scrollSteps();
    for (int k = 1; k <= steps.count; ++k) {
        frameTick();
        const uint32_t moved = k * steps.bytes;
        display::blitWindow((s.ringTop + (direction > 0 ? moved : RingBytes - moved)) % RingBytes);
    }
    s.ringTop = (s.ringTop + (direction > 0 ? display::SlotBytes : RingBytes - display::SlotBytes)) % RingBytes;
    display::showCursor();
}

}  // namespace

void scrollDown() { scrollLine(static_cast<int16_t>(viewerState.topLine + 23), +1); }

void scrollUp() { scrollLine(static_cast<int16_t>(viewerState.topLine - 1), -1); }

}  // namespace core
