// The drawn pointer: pixels of the arrow at any position, cut at the right and bottom edges, lifted
// off and put back around window redraws, and never touching the screen without a mouse driver.
#include <gtest/gtest.h>

#include <string>

#include "core/startup.h"
#include "devices/vga.h"
#include "display/cursor.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"
#include "window_oracle.h"

namespace {

using namespace testing_support;

std::vector<std::string> menuLines() { return splitLines(builtin::menuText.data(), builtin::menuText.size()); }

// The picture without a pointer, with the menu scrolled to top; 68 is the menu's line count. Tests
// lay the arrow over it with overlayPointer.
std::vector<uint8_t> menuScreen(int top) { return expectedScreen(menuLines(), restingSlots(0, top, 68), 0, true); }

TEST(Pointer, TheArrowAtAnyPositionIncludingTheEdges) {
    // x = 632 is the first pixel of the last byte in an 80-byte row, so from there on the arrow's
    // second byte is off the screen. At y = 477 only three rows remain, 477 to 479.
    const std::pair<int, int> positions[] = {{300, 200}, {0, 0},    {631, 100}, {632, 100}, {635, 300},
                                             {638, 100}, {10, 477}, {638, 477}, {700, 900}};
    for (const auto& [x, y] : positions) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // A fresh machine for each position keeps one pointer from leaving pixels in the next
        // picture. Events and captures are queued first, and run() then plays them in time order.
        ViewerMachine viewer;
        viewer.script("300 move " + std::to_string(x) + " " + std::to_string(y));
        viewer.capture(500, "pointer");
        viewer.script("600 close");
        EXPECT_EQ(viewer.run(), 0);
        auto expected = menuScreen(0);
        overlayPointer(expected, std::min(x, 638), std::min(y, 477));  // the ranges stop at 638 and 477
        EXPECT_EQ(screenDifferences(viewer.frame("pointer"), expected, builtin::initialPalette), 0);
    }
}

TEST(Pointer, AtRestTheScreenStaysTheSame) {
    ViewerMachine viewer;
    viewer.script("300 move 200 440");
    viewer.capture(500, "first");
    viewer.capture(900, "later");
    viewer.script("1000 close");
    EXPECT_EQ(viewer.run(), 0);
    // The frames are compared with each other, so a pointer that flickers or is redrawn
    // differently while idle shows up.
    EXPECT_EQ(viewer.frame("first").pixels, viewer.frame("later").pixels);
}

TEST(Pointer, IsLiftedForARedrawAndDrawnAgainOverTheNewText) {
    ViewerMachine viewer;
    viewer.script("300 move 400 210");  // over the band
    viewer.script("500 press PageDown\n510 release PageDown");
    viewer.capture(800, "after");
    // Moving away puts back what was saved under the arrow. Had that been saved before the page
    // change, old menu text would reappear around 400,210 in the second frame.
    viewer.script("900 move 100 30");
    viewer.capture(1100, "moved");
    viewer.script("1200 close");
    EXPECT_EQ(viewer.run(), 0);
    auto expected = menuScreen(23);
    overlayPointer(expected, 400, 210);
    EXPECT_EQ(screenDifferences(viewer.frame("after"), expected, builtin::initialPalette), 0);
    // Built anew because overlayPointer has already drawn the first arrow into expected.
    expected = menuScreen(23);
    overlayPointer(expected, 100, 30);
    EXPECT_EQ(screenDifferences(viewer.frame("moved"), expected, builtin::initialPalette), 0);
}

TEST(Pointer, WithoutADriverNothingIsDrawn) {
    ViewerMachine viewer;
    viewer.withoutMouse();
    viewer.script("300 move 300 200");
    viewer.capture(500, "none");
    viewer.script("600 close");
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_EQ(screenDifferences(viewer.frame("none"), menuScreen(0), builtin::initialPalette), 0);
}

TEST(Pointer, ShowAndHideDoNothingTheSecondTime) {
    core::powerOn();
    devices::vga().setMode(devices::Graphics640x480);
    display::buildCursorShifts();
    viewerState.mouseX = 100;
    viewerState.mouseY = 100;
    display::showCursor();
    const auto saved = viewerState.cursorSaveUnder;
    // A second draw would use offset 100 * 80 + 25 instead of 100 * 80 + 12, so the unchanged
    // offset below shows that the call was ignored.
    viewerState.mouseX = 200;
    display::showCursor();  // no second save
    EXPECT_EQ(viewerState.cursorScreenOffset, 100 * 80 + 100 / 8);
    EXPECT_EQ(viewerState.cursorSaveUnder, saved);
    display::hideCursor();
    devices::vga().setMapMask(0x0F);
    // Marks all four planes of the first byte the arrow covered. A repeated restore would write
    // the saved byte over the 0xFF.
    devices::vga().write(100 * 80 + 12, 0xFF);
    display::hideCursor();  // no second restore
    devices::vga().setReadMap(0);
    EXPECT_EQ(devices::vga().read(100 * 80 + 12), 0xFF);
    EXPECT_EQ(viewerState.cursorState, CursorState::Hidden);
}

TEST(Pointer, ShiftedCopiesAreTheArrowMovedRight) {
    resetViewerState();
    display::buildCursorShifts();
    for (int s = 1; s < 8; ++s)
        for (int r = 0; r < 16; ++r) {
            EXPECT_EQ(viewerState.cursorImage[s][r], builtin::cursorImage[r] >> s);
            // A right shift brings in zeros at the left, which is right for the image, but the
            // mask needs ones there. For s = 3, 0xFFFF << 13 cut to 16 bits is 0xE000, the top
            // three bits. Bits pushed out at the right are lost in both.
            EXPECT_EQ(viewerState.cursorMask[s][r],
                      static_cast<uint16_t>(builtin::cursorMask[r] >> s | (0xFFFF << (16 - s))));
        }
}

}  // namespace
