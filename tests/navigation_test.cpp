// Reading the issue with the keyboard: the band through the menu, opening articles, scrolling, paging,
// the way back with Esc and the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "devices/keyboard.h"
#include "devices/vga.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"
#include "window_oracle.h"

namespace {

using namespace testing_support;

// A press and, 10 ms later, its release: shorter than a one-line scroll, so a line key moves one line.
std::string tap(uint64_t ms, const std::string& key) {
    // tap(500, "Down") gives "500 press Down" and "510 release Down" on two lines. There is no
    // newline at the end, so callers that join several taps in one string add it themselves.
    return std::to_string(ms) + " press " + key + "\n" + std::to_string(ms + 10) + " release " + key;
}

std::vector<std::string> menuLines() { return splitLines(builtin::menuText.data(), builtin::menuText.size()); }

// Tests queue script lines, samples and captures first, and nothing happens until viewer.run()
// plays them in virtual time. The samples land in seen during the run and are checked afterwards.
// Looking up a moment that was never sampled inserts a zeroed entry instead of failing, so an
// expectation must use exactly the millisecond given to sample().
class Navigation : public ::testing::Test {
protected:
    Navigation() { viewer.withoutMouse(); }

    // Records topLine and viewMode at a moment of the run.
    void sample(uint64_t ms) {
        // The moment is captured by value because the lambda runs long after sample() has
        // returned.
        viewer.at(ms, [this, ms] { seen[ms] = {viewerState.topLine, viewerState.viewMode}; });
    }
    struct Seen {
        int16_t topLine;
        ViewMode mode;
    };

    ViewerMachine viewer;
    std::map<uint64_t, Seen> seen;
};

TEST_F(Navigation, DownMovesTheBandOneEntryAndEnterOpensIt) {
    viewer.script(tap(500, "Down"));
    viewer.capture(900, "one-down");
    sample(900);
    viewer.script(tap(1000, "Return"));
    // Taken 300 ms after Return, while the article is still open; the close at 1500 comes later.
    sample(1300);
    viewer.script("1500 close");
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_EQ(seen[900].topLine, 1);
    EXPECT_EQ(
        windowDifferences(viewer.frame("one-down"), expectedWindow(menuLines(), restingSlots(1260, 1, 68), 1260, true),
                          builtin::initialPalette),
        0);
    EXPECT_EQ(seen[1300].mode, ViewMode::Article);
    EXPECT_EQ(std::string(viewerState.currentFileName.data()), "edito.doc");
}

TEST_F(Navigation, EnterOnAHeadingOrABlankLineOpensNothing) {
    std::string keys;
    // Seven taps at 500, 750 and so on up to 2000, so the band has come to rest well before the
    // sample at 2400.
    for (int i = 0; i < 7; ++i) keys += tap(500 + 250 * i, "Down") + "\n";  // topLine 7: the second heading
    viewer.script(keys + tap(2500, "Return") + "\n" + tap(2700, "Down") + "\n" + tap(3000, "Return") + "\n3300 close");
    sample(2400);
    // Falls between the first Return at 2500 and the next Down at 2700, so it shows what Return
    // did on the heading alone. The sample at 3250 does the same for the line below it.
    sample(2650);
    sample(3250);
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_EQ(seen[2400].topLine, 7);
    EXPECT_EQ(seen[2650].mode, ViewMode::Menu);
    EXPECT_EQ(seen[3250].topLine, 8);
    EXPECT_EQ(seen[3250].mode, ViewMode::Menu);
}

TEST_F(Navigation, EscReturnsToTheSameEntryAndAHeldEscDoesNotQuit) {
    // One page down puts the band at topLine 23, a position other than the start, so coming back
    // to the right entry can be told from starting over at the top.
    viewer.script(tap(500, "PageDown") + "\n" + tap(700, "Return"));
    viewer.script("1000 press Escape\n2500 release Escape");  // held for 1.5 s: the menu waits for the release
    sample(2400);
    sample(2600);
    viewer.capture(2600, "back");
    viewer.script(tap(3000, "Escape"));
    // Still in graphics mode 400 ms after the long Esc was released and before the second press:
    // the held key closed the article but did not end the program.
    viewer.at(2900, [] { EXPECT_EQ(devices::vga().mode(), devices::Graphics640x480); });
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_EQ(seen[2400].mode, ViewMode::Article);
    EXPECT_EQ(seen[2600].mode, ViewMode::Menu);
    EXPECT_EQ(seen[2600].topLine, 23);
    EXPECT_EQ(windowDifferences(viewer.frame("back"), expectedWindow(menuLines(), restingSlots(0, 23, 68), 0, true),
                                builtin::initialPalette),
              0);
    // The script has no close, so an end this soon after 3000 comes from the second Esc.
    EXPECT_LT(viewer.machine.nowMicroseconds(), 3100'000u);    // the second press quit
    EXPECT_EQ(devices::vga().mode(), devices::TextMode80x25);  // the mode the run started in
}

TEST_F(Navigation, LineKeysStopAtTheLimits) {
    viewer.script(tap(500, "Up"));  // topLine 0
    sample(800);
    viewer.script(tap(1000, "End") + "\n" + tap(1200, "Down"));  // the menu's deepest position, 68 - 24
    sample(1600);
    viewer.script(tap(1700, "Return") + "\n" + tap(1900, "End") + "\n" + tap(2100, "Down"));  // balls.doc: 56 lines
    sample(2500);
    viewer.script("2600 close");
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_EQ(seen[800].topLine, 0);
    EXPECT_EQ(seen[1600].topLine, 44);
    // The same rule as in the menu: 56 lines less the 24 of the window leave 32 as the deepest
    // topLine, and Down after End does not pass it.
    EXPECT_EQ(seen[2500].topLine, 32);
}

TEST_F(Navigation, PageKeysClampAndMoveOnePagePerPress) {
    // tp5_res.doc, 345 lines: the band reaches it at topLine 34.
    viewer.script(tap(300, "PageDown") + "\n" + tap(400, "Down") + "\n" + tap(600, "Down") + "\n" + tap(800, "Down") +
                  "\n" + tap(1000, "Down") + "\n" + tap(1200, "Down") + "\n" + tap(1400, "Down") + "\n" +
                  tap(1600, "Down") + "\n" + tap(1800, "Down") + "\n" + tap(2000, "Down") + "\n" + tap(2200, "Down") +
                  "\n" + tap(2400, "Down"));
    sample(2700);
    viewer.script(tap(2800, "Return"));
    struct Step {
        const char* key;
        int16_t expected;
    };
    // Each step starts where the one before it ended. A page is 23 lines and the deepest position
    // is 345 - 24 = 321, so PageUp from there gives 298, while PageUp from 5 stops at 0 and
    // PageDown at 321 stays put.
    const Step steps[] = {{"PageDown", 23}, {"PageUp", 0},     {"Down", 1},     {"Down", 2},
                          {"Down", 3},      {"Down", 4},       {"Down", 5},     {"PageUp", 0},
                          {"End", 321},     {"PageDown", 321}, {"PageUp", 298}, {"Home", 0},
                          {"PageUp", 0},    {"End", 321},      {"Up", 320},     {"PageDown", 321}};
    uint64_t t = 3000;
    for (const Step& step : steps) {
        viewer.script(tap(t, step.key));
        // Late enough for the step to finish and still 50 ms ahead of the next key.
        sample(t + 150);
        t += 200;
    }
    viewer.script(tap(6400, "Home"));
    viewer.script("6600 press PageDown\n7600 release PageDown");  // held: one page only
    sample(7700);
    viewer.script("7800 close");
    EXPECT_EQ(viewer.run(), 0);
    // PageDown gives 23 and the eleven Downs add one each.
    EXPECT_EQ(seen[2700].topLine, 34);
    // The samples are keyed by time, so this loop has to walk the same clock as the one that
    // scheduled them.
    t = 3000;
    for (const Step& step : steps) {
        EXPECT_EQ(seen[t + 150].topLine, step.expected) << step.key << " at " << t;
        t += 200;
    }
    // A repeating key would have gone past 23 during the second it was held.
    EXPECT_EQ(seen[7700].topLine, 23);
}

TEST_F(Navigation, ShortArticlesPageToTheirLastFullWindow) {
    viewer.script(tap(300, "Down") + "\n" + tap(500, "Down") + "\n" + tap(700, "Down") + "\n" + tap(900, "Down"));
    viewer.script(tap(1200, "Return") + "\n" + tap(1400, "PageDown"));  // graphics.doc: 27 lines
    sample(1600);
    viewer.script(tap(1700, "Home") + "\n" + tap(1900, "End"));
    sample(2100);
    viewer.script("2200 close");
    EXPECT_EQ(viewer.run(), 0);
    // A whole page would lead to 23, but 27 lines less a window of 24 leave only 3. End, pressed
    // after Home, must reach the same place.
    EXPECT_EQ(seen[1600].topLine, 3);
    EXPECT_EQ(seen[2100].topLine, 3);
}

TEST_F(Navigation, HeldDownScrollsOneStepPerRefreshWithoutPause) {
    viewer.script(tap(300, "PageDown") + "\n" + tap(500, "Return"));  // dremla.doc, 78 lines
    std::vector<int> tops;
    // Called on every frame of the run, menu included, so the list has to be searched for the
    // place where scrolling starts.
    viewer.machine.addFrameObserver([&tops](uint64_t) { tops.push_back(viewerState.topLine); });
    viewer.script("1000 press Down\n1700 release Down\n2000 close");
    EXPECT_EQ(viewer.run(), 0);
    // From the first line scrolled on, topLine grows by one every second refresh while Down is held.
    const auto first = std::find(tops.begin(), tops.end(), 1);
    // Must stop the test here, since the offsets below are counted from this element.
    ASSERT_NE(first, tops.end());
    const auto start = first - tops.begin();
    // The expected values run 1, 1, 2, 2 and so on up to 18, 18. A pause after the first line
    // would repeat a value too often, and at() throws if the recording is too short.
    for (int i = 0; i < 36; ++i) EXPECT_EQ(tops.at(start + i), 1 + i / 2) << i;
}

struct QuitCase {
    const char* name;
    std::string script;
};

// These cases build their own ViewerMachine because Navigation's takes the mouse away and one case
// clicks. Each case gets a fresh machine, so none inherits the state another left behind.
TEST(Quitting, EveryWayOutEndsWithCodeZeroInTextMode) {
    const QuitCase cases[] = {
        {"Esc in the menu", "500 press Escape"},
        {"F6 in the menu", "500 press F6\n540 release F6"},
        {"F6 in an article", "500 press Return\n540 release Return\n800 press F6\n840 release F6"},
        {"click on QUIT", "300 move 340 460\n500 button left down\n540 button left up"},
        {"closing the window", "500 close"},
        {"closing inside a held page key's wait", "500 press PageDown\n800 close"},
        {"closing during a held Down", "300 press Return\n340 release Return\n500 press Down\n520 close"},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerMachine viewer;
        viewer.script(c.script);
        EXPECT_EQ(viewer.run(), 0);
        // The last event of any script here comes at 840 ms at the latest, so the bound also
        // demands that the way out is quick, even with a key still held.
        EXPECT_LT(viewer.machine.nowMicroseconds(), 1000'000u);
        EXPECT_EQ(devices::vga().mode(), devices::TextMode80x25);
        EXPECT_EQ(devices::getKeyboardVector(), 0u);  // the latch is given back
    }
}

TEST(Quitting, MainReturnsFromAnArticleAndChangesNothingInTheMenu) {
    ViewerMachine viewer;
    viewer.withoutMouse();
    viewer.script(tap(300, "PageDown"));
    viewer.capture(500, "before");
    viewer.script(tap(600, "F1"));
    viewer.capture(800, "after");
    viewer.script(tap(900, "Return") + "\n" + tap(1100, "F1"));
    // Both start at values the test does not expect, so a callback that never ran shows up as a
    // failure.
    ViewMode mode = ViewMode::Article;
    int16_t top = -1;
    viewer.at(1300, [&] {
        mode = viewerState.viewMode;
        top = viewerState.topLine;
    });
    viewer.script("1500 close");
    EXPECT_EQ(viewer.run(), 0);
    // F1 pressed in the menu must leave the picture identical, pixel for pixel.
    EXPECT_EQ(viewer.frame("before").pixels, viewer.frame("after").pixels);
    EXPECT_EQ(mode, ViewMode::Menu);
    // Coming back with F1 keeps the entry the article was opened from, as PageDown had left it.
    EXPECT_EQ(top, 23);
}

}  // namespace
