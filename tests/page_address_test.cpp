// The page's address: what it says of the reader's place, what it takes as a place, and the keys that
// take the viewer to a place, pressed as a page would, one at a time while the viewer rests.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/page_address.h"
#include "devices/keyboard.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"

namespace {

using namespace testing_support;

TEST(PageAddress, ParsesAnArticleOrTheMenuAtALineAndNothingElse) {
    const struct {
        const char* address;
        std::optional<core::Place> place;
    } cases[] = {
        {"edito.doc:23", core::Place{"edito.doc", 22}},
        {"EDITO.DOC:1", core::Place{"edito.doc", 0}},
        {"menu:12", core::Place{"", 11}},
        {"Menu:1", core::Place{"", 0}},
        {"mmc(3).doc:4", core::Place{"mmc(3).doc", 3}},
        {"edito.doc", std::nullopt},
        {":3", std::nullopt},
        {"edito.doc:", std::nullopt},
        {"edito.doc:0", std::nullopt},
        {"edito.doc:-2", std::nullopt},
        {"edito.doc:3x", std::nullopt},
        {"edito.doc:99999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<core::Place> place = core::parseAddress(c.address);
        ASSERT_EQ(place.has_value(), c.place.has_value()) << c.address;
        if (!place) continue;
        EXPECT_EQ(place->article, c.place->article) << c.address;
        EXPECT_EQ(place->topLine, c.place->topLine) << c.address;
    }
}

// Drives the viewer toward each place in turn, a key every 300 ms (a menu line's scroll takes 150), and
// notes the address where the keys stop.
class TowardAPlace : public ::testing::Test {
protected:
    TowardAPlace() { viewer.withoutMouse(); }

    void drive(uint64_t fromMs, uint64_t toMs, const core::Place& place) {
        for (uint64_t ms = fromMs; ms < toMs; ms += 300) {
            viewer.at(ms, [this, place, ms] {
                const int key = core::keyToward(place);
                if (key < 0) return;
                ++keys;
                devices::hostKeyEvent(key, true);
                viewer.at(ms + 10, [key] { devices::hostKeyEvent(key, false); });
            });
        }
        viewer.at(toMs, [this] {
            addresses.push_back(core::addressOf());
            lastTopLines.push_back(viewerState.lineCount - 24 + 1);
        });
    }

    ViewerMachine viewer;
    std::vector<std::string> addresses;
    std::vector<int> lastTopLines;  // the last top line of the text shown there, counted from 1
    int keys = 0;
};

TEST_F(TowardAPlace, ReachesAnArticleLineTheMenuAndTheEnds) {
    drive(500, 6000, {"edito.doc", 22});
    drive(6000, 9000, {"", 5});
    drive(9000, 14000, {"credits.doc", 9999});  // beyond the end: the last top line
    drive(14000, 15000, {"nothing.doc", 3});    // no such article: the menu, the band where it was
    viewer.script("15500 close");
    EXPECT_EQ(viewer.run(), 0);
    ASSERT_EQ(addresses.size(), 4u);
    EXPECT_EQ(addresses[0], "edito.doc:23");
    EXPECT_EQ(addresses[1], "menu:6");
    EXPECT_EQ(addresses[2], "credits.doc:" + std::to_string(lastTopLines[2]));
    EXPECT_EQ(addresses[3], "menu:4");
}

TEST_F(TowardAPlace, TakesThePagesAndLinesThatComeNearestAndNeverEscInTheMenu) {
    drive(500, 3500, {"", 30});    // a page down, then seven lines down
    drive(3500, 7000, {"", 20});   // ten lines up: a page up would come no nearer
    drive(7000, 8000, {"", 999});  // the menu's end, which the viewer's End takes it to
    viewer.script("8500 close");
    EXPECT_EQ(viewer.run(), 0);  // a stray Esc in the menu would have ended the run early
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses[0], "menu:31");
    EXPECT_EQ(addresses[1], "menu:21");
    EXPECT_EQ(addresses[2], "menu:" + std::to_string(lastTopLines[2]));
    EXPECT_EQ(keys, 1 + 7 + 10 + 1);
}

}  // namespace
