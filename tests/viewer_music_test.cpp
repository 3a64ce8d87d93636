// The music as the reader meets it in the whole viewer: the set-up screen on a first start, tune 0 from
// the very first step, MUSIC stepping the tunes from their starts, what a replay records, and the kit's
// failures ending the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "devices/vga.h"
#include "music_support.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"

namespace {

using namespace testing_support;

// Runs the viewer with its standard output kept.
struct Ended {
    int exitCode;
    std::string output;
};

Ended runKeepingOutput(ViewerMachine& viewer) {
    std::fflush(stdout);
    const int saved = ::dup(1);
    std::FILE* capture = std::tmpfile();
    ::dup2(::fileno(capture), 1);
    const int exitCode = viewer.run();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::rewind(capture);
    std::string output;
    for (int c; (c = std::fgetc(capture)) != EOF;) output += static_cast<char>(c);
    std::fclose(capture);
    return {exitCode, output};
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A Sound Blaster 16 at 11025 Hz, 8-bit mono.
void configureSoundBlaster8BitMono() { writeSoundConfig({3, 5, 0x220, 5, 1, 11025, 5}); }

TEST(ViewerMusic, AFirstStartShowsTheSetUpBeforeAnyViewerScreenAndStoresTheAnswers) {
    ViewerMachine viewer;
    std::filesystem::remove("midas.cfg");
    uint8_t modeDuringSetUp = 0;
    viewer.at(300, [&] { modeDuringSetUp = devices::vga().mode(); });
    viewer.script("400 press Escape\n420 release Escape");  // cancel at the first question
    uint8_t modeAfter = 0;
    viewer.at(1000, [&] { modeAfter = devices::vga().mode(); });
    viewer.script("1200 close");
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_EQ(modeDuringSetUp, devices::TextMode80x25);
    EXPECT_EQ(modeAfter, devices::Graphics640x480);
    const auto stored = fileBytes("midas.cfg");
    ASSERT_EQ(stored.size(), 14u);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 2, stored.end()),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0xAC, 0, 0}));

    ViewerMachine again;  // the next start finds the file and goes straight to the menu
    std::filesystem::copy_file(viewer.folder() / "midas.cfg", "midas.cfg",
                               std::filesystem::copy_options::overwrite_existing);
    uint8_t mode = 0;
    again.at(300, [&] { mode = devices::vga().mode(); });
    again.script("400 close");
    EXPECT_EQ(again.run(), 0);
    EXPECT_EQ(mode, devices::Graphics640x480);
}

TEST(ViewerMusic, TheRecordingIsInTheChosenFormatNotSilentAndChangesTuneOnMusic) {
    std::vector<uint8_t> withMusic, without;
    for (bool music : {true, false}) {
        ViewerMachine viewer;
        configureSoundBlaster8BitMono();
        viewer.recordAudio("session.wav");
        if (music) viewer.script("2000 press F2\n2010 release F2");
        viewer.script("4000 close");
        EXPECT_EQ(viewer.run(), 0);
        const auto wav = musictest::readWav("session.wav");
        EXPECT_EQ(wav.rate, 11025u);
        EXPECT_EQ(wav.bits, 8);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_GT(musictest::peakLevel(wav), 20);
        (music ? withMusic : without) = wav.samples;
    }
    ASSERT_GE(withMusic.size(), 11025u * 3);
    const size_t atMusic = 11025 * 2;
    EXPECT_TRUE(std::equal(withMusic.begin(), withMusic.begin() + atMusic - 1000, without.begin()))
        << "tune 0 until MUSIC";
    EXPECT_FALSE(std::equal(withMusic.begin() + atMusic + 2000, withMusic.begin() + atMusic + 11025,
                            without.begin() + atMusic + 2000))
        << "another tune after it";
}

TEST(ViewerMusic, MusicFourTimesPlaysTunesOneTwoZeroOneFromTheirStarts) {
    // Each tune restarts from its beginning: the second after a MUSIC that starts tune 1 sounds the same
    // whenever it is given.
    auto secondAfterMusic = [](const std::string& keys, size_t atSeconds) {
        ViewerMachine viewer;
        configureSoundBlaster8BitMono();
        viewer.recordAudio("session.wav");
        std::vector<int> tunes;
        viewer.machine.addFrameObserver([&tunes](uint64_t) {
            if (tunes.empty() || tunes.back() != viewerState.tuneIndex) tunes.push_back(viewerState.tuneIndex);
        });
        viewer.script(keys + "\n9000 close");
        EXPECT_EQ(viewer.run(), 0);
        const auto wav = musictest::readWav("session.wav");
        const size_t from = atSeconds * 11025 + 1000;
        return std::make_pair(tunes,
                              std::vector<uint8_t>(wav.samples.begin() + from, wav.samples.begin() + from + 8000));
    };
    const auto [tunes, first] = secondAfterMusic(
        "1000 press F2\n1010 release F2\n2000 press F2\n2010 release F2\n"
        "3000 press F2\n3010 release F2\n4000 press F2\n4010 release F2",
        4);
    EXPECT_EQ(tunes, (std::vector<int>{0, 1, 2, 0, 1}));
    const auto [unused, later] = secondAfterMusic("7000 press F2\n7010 release F2", 7);
    EXPECT_EQ(first, later) << "tune 1 from its start both times";
}

TEST(ViewerMusic, AMissingSecondTuneEndsTheRunAtTheFirstMusic) {
    ViewerMachine viewer;
    std::filesystem::remove("i!hate!u.mod");
    bool menuShown = false;
    viewer.at(500, [&] { menuShown = devices::vga().mode() == devices::Graphics640x480; });
    viewer.script("1000 press F2\n1010 release F2");
    const Ended ended = runKeepingOutput(viewer);
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_EQ(ended.output, "MIDAS Error: File does not exist\r\n");
    EXPECT_EQ(devices::vga().mode(), devices::TextMode80x25);
}

TEST(ViewerMusic, TuneZeroIsLoadedBeforeTheViewerLooksAtTheDisplay) {
    ViewerMachine viewer;
    std::filesystem::remove("derelch!.s3m");
    const Ended ended = runKeepingOutput(viewer);
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_EQ(ended.output, "MIDAS Error: File does not exist\r\n");
    EXPECT_EQ(viewerState.savedVideoMode, 0) << "the display mode was not even read";
}

}  // namespace
