// What the reader sees: the menu over the background picture, whole windows at any top line, every
// intermediate step of a one-line scroll (with the ring's wrap-arounds), and the palette cycle.
#include <gtest/gtest.h>

#include "content/content_store.h"
#include "core/scrolling.h"
#include "core/startup.h"
#include "devices/vga.h"
#include "display/screen.h"
#include "display/text_layout.h"
#include "display/text_ring.h"
#include "display/text_window.h"
#include "hosts/headless/headless_host.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"
#include "window_oracle.h"

namespace {

using namespace testing_support;

std::vector<std::string> menuLines() { return splitLines(builtin::menuText.data(), builtin::menuText.size()); }

std::vector<std::string> articleLines(int index) {
    uint32_t offset = 0;
    for (int i = 0; i < index; ++i) offset += builtin::articleDirectory[i].size;
    return splitLines(builtin::textStore.data() + offset, builtin::articleDirectory[index].size + 1);
}

const uint32_t White = paletteColour(builtin::initialPalette, 15);

TEST(Screen, MenuAtStartShowsTheBandOverTheFirstEntry) {
    ViewerMachine viewer;
    viewer.withoutMouse();
    viewer.capture(500, "menu");
    viewer.script("1000 close");
    EXPECT_EQ(viewer.run(), 0);
    const hosts::Frame& menu = viewer.frame("menu");
    ASSERT_EQ(menu.width, 640);
    ASSERT_EQ(menu.height, 480);
    EXPECT_EQ(
        windowDifferences(menu, expectedWindow(menuLines(), restingSlots(0, 0, 68), 0, true), builtin::initialPalette),
        0);
    EXPECT_EQ(backgroundDifferences(menu, builtin::initialPalette), 0);
    // The band's rows 204-221 have colour 15 for ground; no other window row does.
    for (int y : {204, 221}) {
        int white = 0;
        for (int x = 80; x < 640; ++x) white += pixel(menu, x, y) == White;
        EXPECT_EQ(white, 560) << y;
    }
    int whiteAbove = 0;
    for (int x = 80; x < 640; ++x) whiteAbove += pixel(menu, x, 203) == White;
    EXPECT_LT(whiteAbove, 560);
}

TEST(Screen, WholeWindowsAtTheTopLinesThePageKeysGive) {
    ViewerMachine viewer;
    viewer.withoutMouse();
    viewer.script("500 press PageDown\n600 release PageDown");  // menu topLine 23: the short story
    viewer.capture(700, "menu-23");
    viewer.script("800 press Return\n850 release Return");
    viewer.script("1000 press PageDown\n1100 release PageDown");  // article topLine 23
    viewer.capture(1200, "article-23");
    viewer.script("1300 press End\n1400 release End");  // 78 - 24
    viewer.capture(1500, "article-54");
    viewer.script("2000 close");
    EXPECT_EQ(viewer.run(), 0);
    const auto menu = menuLines();
    EXPECT_EQ(windowDifferences(viewer.frame("menu-23"), expectedWindow(menu, restingSlots(0, 23, 68), 0, true),
                                builtin::initialPalette),
              0);
    const auto story = articleLines(11);
    ASSERT_EQ(story.size(), 78u);
    for (int top : {23, 54}) {
        SCOPED_TRACE(top);
        const auto& shot = viewer.frame("article-" + std::to_string(top));
        EXPECT_EQ(
            windowDifferences(shot, expectedWindow(story, restingSlots(0, top, 78), 0, false), builtin::initialPalette),
            0);
        EXPECT_EQ(backgroundDifferences(shot, builtin::initialPalette), 0);
    }
}

// A scroll driven directly, with a picture of the screen at every retrace and after the last step.
class ScrollSteps : public HeadlessViewerTest {
protected:
    void SetUp() override {
        HeadlessViewerTest::SetUp();
        display::setUpScreen();
        display::drawBackground();
        machine.waitRetrace();  // past the first refresh, as the viewer is by the time it scrolls
        machine.addFrameObserver([this](uint64_t) {
            shots.emplace_back();
            devices::scanOut(devices::vga(), shots.back());
        });
    }

    // Shows a text at a top line with the ring resting at ringTop.
    void showAt(bool menu, int top, uint32_t ringTop) {
        auto& s = viewerState;
        if (menu) {
            s.viewMode = ViewMode::Menu;
            s.currentText = s.menuText.data();
            s.textSize = 2048;
        } else {
            s.viewMode = ViewMode::Article;
            s.textSize = s.articleDirectory[14].size;
            s.textOffset = s.articleDirectory[14].offset;
            content::copyArticleText();
            s.currentText = s.articleBuffer.data();
        }
        display::countLines();
        s.topLine = static_cast<int16_t>(top);
        s.ringTop = ringTop;
        for (int j = 0; j < 23; ++j) {
            s.renderLine = static_cast<int16_t>(top + j);
            s.renderColumn = 0;
            display::rasteriseLine((ringTop / 1260 + j) % 24 * 1260);
        }
        display::blitWindow(ringTop);
        lines = menu ? menuLines() : articleLines(14);
        shots.clear();
    }

    void finish() {
        shots.emplace_back();
        devices::scanOut(devices::vga(), shots.back());
    }

    std::vector<hosts::Frame> shots;  // shot k shows the screen after step k (shot 0: before the scroll)
    std::vector<std::string> lines;
};

struct ScrollCase {
    bool menu;
    bool down;
    int top;
    uint32_t ringTop;
    std::vector<uint32_t> starts;  // ring offsets of steps 1..n
    uint32_t newRingTop;
};

TEST_F(ScrollSteps, EveryStepShowsTheRingFromItsOffset) {
    const ScrollCase cases[] = {
        {false, true, 10, 28980, {29610, 0}, 0},
        {false, false, 10, 0, {29610, 28980}, 28980},
        {true, false, 10, 0, {30100, 29960, 29820, 29680, 29540, 29400, 29260, 29120, 28980}, 28980},
        {true, true, 3, 28980, {29120, 29260, 29400, 29540, 29680, 29820, 29960, 30100, 0}, 0},
        {false, true, 0, 5040, {5670, 6300}, 6300},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.menu) + " " + std::to_string(c.down) + " " + std::to_string(c.ringTop));
        showAt(c.menu, c.top, c.ringTop);
        const int count = static_cast<int>(lines.size());
        SlotLines slots = restingSlots(c.ringTop, c.top, count);
        const int incoming = c.down ? c.top + 23 : c.top - 1;
        slots[display::previousSlot(c.ringTop) / 1260] = incoming;
        if (c.down)
            core::scrollDown();
        else
            core::scrollUp();
        finish();
        ASSERT_EQ(shots.size(), c.starts.size() + 1);
        for (size_t k = 0; k < c.starts.size(); ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(windowDifferences(shots[k + 1], expectedWindow(lines, slots, c.starts[k], c.menu),
                                        builtin::initialPalette),
                      0);
        }
        EXPECT_EQ(viewerState.ringTop, c.newRingTop);
        EXPECT_EQ(viewerState.topLine, c.top);  // the loop, not the scroll, moves topLine
    }
}

TEST_F(ScrollSteps, ArticlesInvertNoRow) {
    showAt(false, 0, 0);
    finish();
    const auto indices = expectedWindow(lines, restingSlots(0, 0, static_cast<int>(lines.size())), 0, false);
    EXPECT_EQ(windowDifferences(shots.back(), indices, builtin::initialPalette), 0);
    for (int x = 80; x < 640; ++x) ASSERT_NE(pixel(shots.back(), x, 204), White) << "nothing white across the band row";
}

TEST(Palettes, ThePaletteCycleLoadsBThenCThenAAndRedrawsNothing) {
    core::powerOn();
    display::setUpScreen();
    display::drawBackground();
    auto& vga = devices::vga();
    const auto dac = [&vga] {
        display::DacPalette p;
        for (int i = 0; i < 48; ++i) p[i] = vga.dacColour(i / 3)[i % 3];
        return p;
    };
    EXPECT_EQ(dac(), builtin::initialPalette);
    const auto memory = [&vga] { return std::vector<uint32_t>(vga.memory(), vga.memory() + devices::VgaPlaneBytes); };
    const auto before = memory();
    for (const auto* expected : {&builtin::paletteB, &builtin::paletteC, &builtin::paletteA, &builtin::paletteB}) {
        display::nextPalette();
        EXPECT_EQ(dac(), *expected);
        EXPECT_EQ(viewerState.currentPalette, *expected);
    }
    EXPECT_EQ(before, memory());
}

}  // namespace
