// The replay runner as a user drives it: its script, its pictures and recordings, and how it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "hosts/headless/headless_host.h"
#include "music_support.h"
#include "replay.h"
#include "state/viewer_state.h"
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

// A run of the runner in a scratch folder made the viewer's, writing its pictures there.
struct ReplayRun {
    ScratchFolder folder;
    replay::Options options;
    ReplayRun() {
        prepareIssueFolder();
        options.outDir = folder.path().string();
    }
    int run(const std::string& script) { return replay::run(replay::parseScript(script), options); }
};

TEST(Replay, ShotsAndRecordingsAreWrittenAndAViewerLeftRunningIsStopped) {
    ReplayRun runner;
    runner.options.recordSpan = {{1000, 1100}};
    EXPECT_EQ(runner.run("500 shot menu.png"), replay::TimedOutExitCode);
    EXPECT_TRUE(std::filesystem::exists("menu.png"));
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        frames += entry.path().filename().string().rfind("frame-", 0) == 0;
    EXPECT_EQ(frames, 7);  // refreshes 60 to 66 start between 1000 and 1100 ms, both ends included
}

std::set<std::string> recordedFrames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("frame-", 0) == 0) names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> frameNames(int first, int last) {
    std::set<std::string> names;
    for (int frame = first; frame <= last; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        names.insert(name);
    }
    return names;
}

// Down held from 1000 ms scrolls the menu; each event lands on refresh 90 (1500 ms) in the middle of it.
TEST(Replay, EveryRefreshOfTheSpanIsRecordedWhateverEventStartsWithIt) {
    for (const char* event :
         {"press Up", "release Down", "move 100 100", "button left down", "shot at.png", "press F3"}) {
        SCOPED_TRACE(event);
        ReplayRun runner;
        runner.options.recordSpan = {{1400, 1600}};
        EXPECT_EQ(runner.run(std::string("1000 press Down\n1500 ") + event + "\n1700 close"), 0);
        EXPECT_EQ(recordedFrames(runner.options.outDir), frameNames(84, 96));
    }
}

TEST(Replay, TheFirstRefreshIsRecordedToo) {
    ReplayRun runner;
    runner.options.recordSpan = {{0, 50}};
    EXPECT_EQ(runner.run("100 close"), 0);
    EXPECT_EQ(recordedFrames(runner.folder.path()), frameNames(0, 3));
}

// The machine's own promise, whatever mix of waits and actions on refresh boundaries drives it.
TEST(Replay, TheMachineShowsEveryRefreshOnceInOrder) {
    hosts::HeadlessHost machine;
    std::vector<uint64_t> seen;
    machine.addFrameObserver([&seen](uint64_t frame) { seen.push_back(frame); });
    for (uint64_t ms : {0, 50, 50, 100, 101, 150, 200}) machine.schedule(ms * 1000, [] {});
    for (int wait = 0; wait < 20; ++wait) {
        if (wait % 3 == 0)
            machine.waitRetrace();
        else
            machine.waitInput();
    }
    ASSERT_FALSE(seen.empty());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i);
}

TEST(Replay, AMissingOutputFolderIsMade) {
    ReplayRun runner;
    runner.options.outDir = "shots/of/today";
    EXPECT_EQ(runner.run("500 shot menu.png\n600 close"), 0);
    EXPECT_TRUE(std::filesystem::exists("shots/of/today/menu.png"));
}

// A file that cannot be written is told with its reason once the viewer has run to its end.
TEST(Replay, AFileThatCannotBeWrittenFailsTheRunAfterTheViewerEnds) {
    ReplayRun runner;
    std::filesystem::create_directories("out/menu.png");
    runner.options.outDir = "out";
    testing::internal::CaptureStderr();
    const int exitCode = runner.run("500 shot menu.png\n600 shot later.png\n700 close");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "viewer-replay: cannot write out/menu.png: Is a directory\n");
    EXPECT_EQ(exitCode, replay::FileFailedExitCode);
    EXPECT_TRUE(std::filesystem::exists("out/later.png"));
}

// With "No Sound" the recording is silence in 44100 Hz 16-bit stereo, as long as a sounding run's.
TEST(Replay, ARecordingWithoutSoundIsSilenceForTheWholeSession) {
    std::map<bool, musictest::WavContents> recorded;
    for (const bool sound : {false, true}) {
        ReplayRun runner;
        if (sound) writeSoundConfig({3, 5, 0x220, 5, 1, static_cast<int16_t>(44100), 10});
        runner.options.wavPath = "session.wav";
        EXPECT_EQ(runner.run("1500 close"), 0);
        recorded[sound] = musictest::readWav("session.wav");
    }
    const musictest::WavContents& silent = recorded[false];
    EXPECT_EQ(silent.rate, 44100u);
    EXPECT_EQ(silent.bits, 16);
    EXPECT_EQ(silent.channels, 2);
    EXPECT_GT(silent.dataSize, 44100u * 4);
    EXPECT_EQ(silent.dataSize, recorded[true].dataSize);
    EXPECT_EQ(musictest::peakLevel(silent), 0);
    EXPECT_GT(musictest::peakLevel(recorded[true]), 0);
}

// The video's options that cannot go together are told before the run, as wrong arguments are.
TEST(Replay, VideoOptionsThatCannotGoTogetherAreRefused) {
    struct Case {
        const char* name;
        replay::Options options;
        const char* refused;  // none: accepted
    };
    const auto with = [](auto change) {
        replay::Options options;
        options.videoPath = "session.mp4";
        change(options);
        return options;
    };
    const Case cases[] = {
        {"scale without a video", with([](auto& o) { o.videoPath.clear(), o.videoScale = 2; }),
         "--from, --to, --video-scale, --size and --fps are for --video"},
        {"span without a video", with([](auto& o) { o.videoPath.clear(), o.videoFromMs = 100; }),
         "--from, --to, --video-scale, --size and --fps are for --video"},
        {"scale and size", with([](auto& o) { o.videoScale = 2, o.videoLetterboxed = true; }),
         "--video-scale and --size cannot both be given"},
        {"span backwards", with([](auto& o) { o.videoFromMs = 500, o.videoToMs = 400; }), "--to comes before --from"},
        {"the WAV as the video", with([](auto& o) { o.wavPath = "./session.mp4"; }),
         "--wav and --video name the same file"},
        {"30 fps lossless", with([](auto& o) { o.videoPath = "session.MKV", o.refreshesPerPicture = 2; }),
         "--fps 30 is for .mp4 and .webm"},
        {"30 fps GIF", with([](auto& o) { o.videoPath = "session.gif", o.refreshesPerPicture = 2; }),
         "--fps 30 is for .mp4 and .webm"},
        {"30 fps H.264", with([](auto& o) { o.videoPath = "session.MP4", o.refreshesPerPicture = 2; }), nullptr},
        {"a span to the end", with([](auto& o) { o.videoFromMs = 500, o.videoScale = 3; }), nullptr},
    };
    for (const Case& c : cases) {
        const auto refused = replay::refusedVideoOptions(c.options);
        EXPECT_EQ(refused.value_or("accepted"), c.refused ? c.refused : "accepted") << c.name;
    }
}

// Time 0 is before start-up: a button held then is already down at start-up's first look at the mouse,
// so it is no click.
TEST(Replay, AButtonHeldAtTimeZeroIsHeldBeforeTheViewerStarts) {
    ViewerMachine viewer;
    viewer.script("0 button left down\n500 close");
    int buttonsAtStart = -1;
    viewer.at(1, [&] { buttonsAtStart = viewerState.mouseButtons; });
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_EQ(buttonsAtStart, 1);
}

}  // namespace
