// The replay runner as a user drives it: its script, its pictures and recordings, and how it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "replay.h"
#include "viewer_machine.h"

namespace {

using namespace testing_support;

TEST(Replay, ScriptsThatCannotBeReadNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"100 press Down\n200 press Nokey", "line 2: unknown key 'Nokey'"},
        {"# a comment\n\n100 jump", "line 3: unknown event 'jump'"},
        {"soon press Down", "line 1: expected '<ms> <event>'"},
        {"100 move 3", "line 1: expected 'move <x> <y>'"},
        {"100 button left sideways", "line 1: expected 'button <left|right|middle> <down|up>'"},
        {"100 shot ../escape.png", "line 1: expected 'shot <name>.png'"},
    };
    for (const Case& c : cases) {
        try {
            replay::parseScript(c.script);
            ADD_FAILURE() << c.script;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    const auto events = replay::parseScript("100 press Left Shift\n200 button middle up\n300 close");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, replay::Event::Kind::Press);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[1].key, 2);
}

TEST(Replay, ShotsAndRecordingsAreWrittenAndAViewerLeftRunningIsStopped) {
    ScratchFolder folder;
    prepareIssueFolder();
    replay::Options options;
    options.outDir = folder.path().string();
    options.recordSpan = {{1000, 1100}};
    EXPECT_EQ(replay::run(replay::parseScript("500 shot menu.png"), options), replay::TimedOutExitCode);
    EXPECT_TRUE(std::filesystem::exists("menu.png"));
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        frames += entry.path().filename().string().rfind("frame-", 0) == 0;
    EXPECT_EQ(frames, 7);  // refreshes 60 to 66 start between 1000 and 1100 ms, both ends included
}

}  // namespace
