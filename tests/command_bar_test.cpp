// The six buttons: chosen by F1 to F6 or a left click inside their rectangles (mouse position plus one),
// one run per press, and the palette cycle they step.
#include <gtest/gtest.h>

#include <string>

#include "core/frame_tick.h"
#include "devices/vga.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"

namespace {

using namespace testing_support;

display::DacPalette dacNow() {
    display::DacPalette p;
    for (int i = 0; i < 48; ++i) p[i] = devices::vga().dacColour(i / 3)[i % 3];
    return p;
}

// A left click at a screen position: the pointer moves there, the button goes down and comes up.
std::string click(uint64_t ms, int x, int y) {
    return std::to_string(ms) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(ms + 50) + " button left down\n" + std::to_string(ms + 100) + " button left up";
}

TEST(CommandBar, HitTestComparesThePositionPlusOneWithInclusiveBounds) {
    struct Case {
        int16_t x, y;
        bool hit;
    };
    const Case cases[] = {{103, 450, true}, {104, 450, false}, {61, 450, true}, {60, 450, false},
                          {80, 445, true},  {80, 444, false},  {80, 472, true}, {80, 473, false}};
    resetViewerState();
    viewerState.hitRect = core::CommandBar[0].rect;  // MAIN
    for (const Case& c : cases) {
        viewerState.mouseX = c.x;
        viewerState.mouseY = c.y;
        EXPECT_EQ(core::hitTest(), c.hit) << c.x << "," << c.y;
    }
}

TEST(CommandBar, ClicksAtTheEdgesOfMainInAnArticle) {
    struct Case {
        int x, y;
        bool backToMenu;
    };
    const Case cases[] = {{61, 450, true},   {103, 450, true}, {104, 450, false},
                          {110, 450, false}, {80, 445, true},  {80, 473, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ViewerMachine viewer;
        viewer.script("300 press Return\n310 release Return\n" + click(500, c.x, c.y));
        ViewMode mode{};
        viewer.at(800, [&mode] { mode = viewerState.viewMode; });
        viewer.script("900 close");
        EXPECT_EQ(viewer.run(), 0);
        EXPECT_EQ(mode == ViewMode::Menu, c.backToMenu);
    }
}

TEST(CommandBar, PaletteChangeByKeyAndByClickStepsTheCycle) {
    ViewerMachine viewer;
    std::vector<display::DacPalette> seen;
    auto look = [&seen] { seen.push_back(dacNow()); };
    viewer.at(200, look);
    viewer.script("300 press F3\n340 release F3");
    viewer.at(400, look);
    viewer.script(click(500, 190, 460));
    viewer.at(700, look);
    viewer.script("800 press F3\n1800 release F3");  // held: runs once
    viewer.at(1900, look);
    viewer.script(click(2000, 190, 460));
    viewer.at(2200, look);
    viewer.script("2300 close");
    EXPECT_EQ(viewer.run(), 0);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], builtin::initialPalette);
    EXPECT_EQ(seen[1], builtin::paletteB);
    EXPECT_EQ(seen[2], builtin::paletteC);
    EXPECT_EQ(seen[3], builtin::paletteA);
    EXPECT_EQ(seen[4], builtin::paletteB);
}

TEST(CommandBar, ClicksNeedTheLeftButtonAloneGoingDown) {
    struct Case {
        const char* name;
        std::string buttons;
        bool quits;
    };
    const Case cases[] = {
        {"left alone", "500 button left down\n550 button left up", true},
        {"left and right together",
         "500 button right down\n500 button left down\n600 button left up\n600 button right up", false},
        {"right released while left stays",
         "500 button right down\n500 button left down\n600 button right up\n700 button left up", false},
        {"right alone", "500 button right down\n550 button right up", false},
        {"a click shorter than a frame", "500 button left down\n501 button left up", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerMachine viewer;
        viewer.script("300 move 340 460\n" + c.buttons);  // over QUIT
        viewer.script("2000 press F3\n2010 release F3");
        bool changed = false;
        if (!c.quits) viewer.at(2100, [&changed] { changed = dacNow() == builtin::paletteB; });
        EXPECT_EQ(viewer.run(), c.quits ? 0 : 124);
        if (!c.quits) {
            EXPECT_TRUE(changed) << "the viewer went on serving";
        }
    }
}

TEST(CommandBar, AClickBetweenButtonsStillLetsTheKeysRunAndAClickWinsOverAKey) {
    ViewerMachine viewer;
    viewer.script("300 press F3\n" + click(300, 110, 450) + "\n450 release F3");
    bool palette = false;
    viewer.at(600, [&palette] { palette = dacNow() == builtin::paletteB; });
    viewer.script(
        "690 move 340 460\n700 press F1\n700 button left down\n750 button left up");  // QUIT clicked as F1 goes down
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_TRUE(palette);
    EXPECT_LT(viewer.machine.nowMicroseconds(), 900'000u);
}

TEST(CommandBar, ACommandDuringAScrollHoldsTheScrollUntilItsKeyIsReleased) {
    ViewerMachine viewer;
    viewer.withoutMouse();
    std::vector<int16_t> tops;
    viewer.machine.addFrameObserver([&tops](uint64_t) { tops.push_back(viewerState.topLine); });
    viewer.script("500 press Down\n505 press F3\n1500 release F3");
    bool duringScroll = false;
    viewer.at(600, [&duringScroll] { duringScroll = dacNow() == builtin::paletteB && viewerState.topLine == 0; });
    int16_t afterwards = -1;
    viewer.at(1800, [&afterwards] { afterwards = viewerState.topLine; });
    viewer.script("1900 close");
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_TRUE(duringScroll);
    EXPECT_EQ(afterwards, 1) << "the scroll finished after the release; F3's release is no Down";
}

TEST(CommandBar, MusicRunsOncePerPressAndStepsTheTunes) {
    ViewerMachine viewer;
    std::vector<int> tunes;
    auto look = [&tunes] { tunes.push_back(viewerState.tuneIndex); };
    viewer.script("300 press F2\n1300 release F2");
    viewer.at(1400, look);
    viewer.script(click(1500, 130, 460));
    viewer.at(1700, look);
    viewer.script("1800 move 130 460\n1850 button left down\n3000 button left up");  // kept down: runs once
    viewer.at(3100, look);
    viewer.script("3200 press F2\n3210 release F2");
    viewer.at(3300, look);
    viewer.script("3400 close");
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_EQ(tunes, (std::vector<int>{1, 2, 0, 1}));
}

TEST(CommandBar, WithoutAMouseDriverTheKeysStillWork) {
    ViewerMachine viewer;
    viewer.withoutMouse();
    viewer.script(click(300, 340, 460));  // no driver: no click
    viewer.script("600 press F3\n610 release F3");
    bool changed = false;
    viewer.at(
        700, [&changed] { changed = dacNow() == builtin::paletteB && viewerState.cursorState == CursorState::Absent; });
    viewer.script("800 press F6\n810 release F6");
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_TRUE(changed);
    EXPECT_GE(viewer.machine.nowMicroseconds(), 800'000u);
}

}  // namespace
