// The host's audio output as the kit sees it: the virtual output's timing, its recording, and the mixer's
// rendering into every output format.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "devices/audio_output.h"
#include "hosts/headless/virtual_audio.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/xmp/module_player.h"
#include "music_support.h"
#include "soundkit/sound_kit.h"

namespace musictest {
namespace {

using hosts::AudioFormat;

class VirtualOutputTest : public KitTest {};

// SDL's own file-writing audio driver stands in for a sound card: the real backend, no device needed.
class SdlOutputTest : public KitTest {
protected:
    // The base set-up runs first because the raw file's path is built from the test's folder. SDL
    // reads these variables from the environment, so they are set before a test opens an output;
    // the delay is in milliseconds, and 1 keeps the disk driver calling back quickly.
    void SetUp() override {
        KitTest::SetUp();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder + "/sdl.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        hosts::useSdlAudio();
    }
    // The environment belongs to the whole process, so the variables are cleared here to keep
    // later tests in the same run off the disk driver.
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        KitTest::TearDown();
    }
};

TEST_F(SdlOutputTest, OpensInTheExactFormatAndPullsFromItsOwnThread) {
    ASSERT_TRUE(devices::audioOutputAvailable());
    // Atomic because the source increments it on SDL's audio thread while the test reads it here.
    std::atomic<int> calls = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Starts true and can only be turned false, so a single call on the test's own thread is
    // enough to fail the check at the end.
    std::atomic<bool> onOwnThread = true;
    // The source captures locals by reference, so the output has to be closed before this test
    // returns.
    ASSERT_TRUE(devices::openAudioOutput(AudioFormat{11025, 8, 1}, [&](uint8_t* stream, int bytes) {
        std::memset(stream, 0x90, static_cast<size_t>(bytes));
        if (std::this_thread::get_id() == mainThread) onOwnThread = false;
        ++calls;
    }));
    EXPECT_TRUE(devices::audioOutputOpen());
    // Waits in real time for three calls, giving up after 500 sleeps of 2 ms, about one second, so
    // a silent driver fails the test instead of hanging it.
    for (int i = 0; i < 500 && calls < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    {
        const devices::AudioOutputLock lock;  // the source is not running while it is held
        // Read after the lock is taken: a call finishing between the read and the lock would
        // otherwise be counted as one made under it. The 30 ms sleep is long beside the driver's 1
        // ms delay.
        const int before = calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(calls, before);
    }
    EXPECT_TRUE(devices::closeAudioOutput());
    EXPECT_FALSE(devices::audioOutputOpen());
    // Checked after closing, when the source has stopped and the count is final.
    EXPECT_GE(calls, 3);
    EXPECT_TRUE(onOwnThread);
    // The driver wrote what the source gave, unconverted 8-bit bytes; SDL's own silence around it is the
    // 8-bit one too.
    const std::vector<uint8_t> raw = readFile(folder + "/sdl.raw");
    // This count is what proves that the source's bytes arrived, since the check on the next line
    // would also pass for an empty file.
    EXPECT_GT(std::count(raw.begin(), raw.end(), uint8_t{0x90}), 0);
    EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](uint8_t b) { return b == 0x90 || b == 0x80; }));
}

TEST_F(SdlOutputTest, TheKitPlaysThroughIt) {
    writeFile("tune.s3m", makeS3m().bytes);
    soundkit::soundConfig = soundkit::SoundConfig{3, 5, 0x220, 7, 1, 22050, 10};
    ASSERT_FALSE(runToEnd([] {
        soundkit::soundInit();
        soundkit::soundPlayModule(soundkit::soundLoadModule("tune.s3m", soundkit::Player::S3m), 0);
    }));
    // SDL pulls from its own thread in real time, so this waits on the real clock where the
    // virtual output's tests call runFrames.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_FALSE(runToEnd([] { soundkit::soundClose(); }));
    EXPECT_GT(peakLevel(readFile(folder + "/sdl.raw"), 16), 2000);
}

struct DueCase {
    uint32_t rate;
    uint64_t openAtUs;  // opened this far into the first refresh
    int frames;
};

class FramesDue : public VirtualOutputTest, public ::testing::WithParamInterface<DueCase> {};

// Compares the running total at each refresh with the time since opening, so a fraction of a frame
// left over at one refresh must be carried to the next. At 4000 Hz, opened at 16000 us, the first
// refresh comes about 667 us later: 2.67 frames, so 2 are due.
TEST_P(FramesDue, TheSourceIsPulledForExactlyTheFramesDueAtEveryRefresh) {
    const DueCase& c = GetParam();
    uint64_t pulled = 0;
    std::vector<uint64_t> pulledAtRefresh;
    // Opening from a scheduled call lets the output start between two refreshes.
    host.schedule(c.openAtUs, [&] {
        const AudioFormat format{c.rate, 16, 2};
        // An ASSERT inside a lambda leaves the lambda, not the test. A 16-bit stereo frame is 4
        // bytes, hence the division.
        ASSERT_TRUE(
            devices::openAudioOutput(format, [&](uint8_t*, int bytes) { pulled += static_cast<uint64_t>(bytes) / 4; }));
    });
    host.addFrameObserver([&](uint64_t) { pulledAtRefresh.push_back(pulled); });
    runFrames(c.frames);
    ASSERT_TRUE(devices::closeAudioOutput());
    ASSERT_EQ(pulledAtRefresh.size(), static_cast<size_t>(c.frames) + 1);  // refresh 0 at time 0 too
    EXPECT_EQ(pulledAtRefresh[0], 0u);
    for (int f = 1; f <= c.frames; ++f) {
        // The subtraction is unsigned, so openAtUs must lie before refresh 1, about 16667 us in; a
        // later opening would wrap round to a huge elapsed time.
        const uint64_t elapsedNs = hosts::HeadlessHost::frameStartNs(static_cast<uint64_t>(f)) - c.openAtUs * 1000;
        const auto due = static_cast<uint64_t>(std::floor(static_cast<long double>(elapsedNs) * c.rate / 1e9L));
        EXPECT_EQ(pulledAtRefresh[static_cast<size_t>(f)], due) << "refresh " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, FramesDue,
                         ::testing::Values(DueCase{44100, 0, 120}, DueCase{11025, 0, 61}, DueCase{22050, 5000, 30},
                                           DueCase{65535, 1234, 90}, DueCase{4000, 16000, 45}, DueCase{38000, 0, 7}),
                         [](const auto& test) {
                             // GoogleTest wants unique names made of letters and digits, such as
                             // Rate22050OpenedAt5000us.
                             return "Rate" + std::to_string(test.param.rate) + "OpenedAt" +
                                    std::to_string(test.param.openAtUs) + "us";
                         });

// Both counts can be worked out by hand: 86400 seconds at 65535 Hz are 5,662,224,000 frames, more
// than 32 bits hold, and the extra half second at 44100 Hz adds exactly 22050.
TEST(FramesDueCount, StaysExactOverLongRuns) {
    // A day at the highest rate would overflow a plain product of nanoseconds and rate.
    const uint64_t day = 86'400ull * 1'000'000'000ull;
    EXPECT_EQ(hosts::VirtualAudio::framesDue(day, 65535), 86'400ull * 65535);
    EXPECT_EQ(hosts::VirtualAudio::framesDue(day + 500'000'000, 44100), 86'400ull * 44100 + 22050);
}

TEST_F(VirtualOutputTest, WithoutAnOutputNothingOpens) {
    useAudio(false);
    EXPECT_FALSE(devices::audioOutputAvailable());
    EXPECT_FALSE(devices::openAudioOutput(AudioFormat{}, [](uint8_t*, int) {}));
    EXPECT_FALSE(std::filesystem::exists("out.wav"));
}

// Availability and opening are separate answers: the output is there, yet opening it fails because
// the recording's folder does not exist.
TEST_F(VirtualOutputTest, AnUnwritableRecordingKeepsTheOutputShut) {
    useAudio(true, "no/such/folder/out.wav");
    EXPECT_TRUE(devices::audioOutputAvailable());
    EXPECT_FALSE(devices::openAudioOutput(AudioFormat{}, [](uint8_t*, int) {}));
    EXPECT_FALSE(devices::audioOutputOpen());
}

TEST_F(VirtualOutputTest, WithoutARecordingNothingIsWritten) {
    useAudio(true, "");
    uint64_t pulled = 0;
    ASSERT_TRUE(devices::openAudioOutput(AudioFormat{8000, 8, 1},
                                         [&](uint8_t*, int bytes) { pulled += static_cast<uint64_t>(bytes); }));
    runFrames(60);
    EXPECT_TRUE(devices::closeAudioOutput());
    // Sixty refreshes make one second, and an 8-bit mono frame is one byte, so bytes and frames
    // are the same number here.
    EXPECT_EQ(pulled, 8000u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Frames that fall due under the lock are postponed, not dropped. At 6000 Hz a refresh is worth
// 100 frames, so the first refresh after three locked ones pulls 400 at once.
TEST_F(VirtualOutputTest, TheLockHoldsTheSourceBackUntilTheNextRefresh) {
    uint64_t pulled = 0;
    ASSERT_TRUE(devices::openAudioOutput(AudioFormat{6000, 16, 1},
                                         [&](uint8_t*, int bytes) { pulled += static_cast<uint64_t>(bytes) / 2; }));
    {
        const devices::AudioOutputLock lock;
        runFrames(3);
        EXPECT_EQ(pulled, 0u);
    }
    runFrames(1);
    EXPECT_EQ(pulled, 400u);
    devices::closeAudioOutput();
}

TEST_F(VirtualOutputTest, TheRecordingHoldsWhatTheSourceGave) {
    ASSERT_TRUE(devices::openAudioOutput(AudioFormat{6000, 16, 2}, [](uint8_t* stream, int bytes) {
        // Steps by whole 4-byte frames, left sample first. Opposite signs make swapped channels
        // show up in the byte checks below.
        for (int i = 0; i < bytes; i += 4) {
            const int16_t left = 1000, right = -1000;
            std::memcpy(stream + i, &left, 2);
            std::memcpy(stream + i + 2, &right, 2);
        }
    }));
    runFrames(2);
    ASSERT_TRUE(devices::closeAudioOutput());
    const WavContents wav = readWav("out.wav");
    // Two refreshes at 6000 Hz are 200 frames of 4 bytes, 800 bytes in all.
    ASSERT_EQ(wav.dataSize, 200u * 4);
    EXPECT_EQ(wav.samples[0], 0xE8);  // 1000, little-endian
    EXPECT_EQ(wav.samples[1], 0x03);
    EXPECT_EQ(wav.samples[2], 0x18);  // -1000
    EXPECT_EQ(wav.samples[3], 0xFC);
}

// Drives the mixer directly, with no output or clock, so it needs none of KitTest.
class Mixer : public ::testing::TestWithParam<AudioFormat> {};

TEST_P(Mixer, RendersTheTuneInTheFormatAndSilenceWithoutOne) {
    const AudioFormat format = GetParam();
    hosts::ModuleMixer mixer(format);
    const size_t frames = format.rate / 4;
    // The filler 0x55 is silence in neither sample width, so a byte that fill leaves untouched
    // fails the check below.
    std::vector<uint8_t> out(frames * static_cast<size_t>(format.frameBytes()), 0x55);
    mixer.fill(out.data(), static_cast<int>(out.size()));
    // 8-bit samples are unsigned and rest at the middle of their range, 0x80; 16-bit samples are
    // signed and rest at 0.
    const uint8_t silence = format.bits == 8 ? 0x80 : 0;
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](uint8_t b) { return b == silence; }));

    const std::vector<uint8_t> bytes = makeMod();
    hosts::ModulePlayer module;
    ASSERT_TRUE(module.load(bytes));
    ASSERT_TRUE(mixer.start(module));
    EXPECT_TRUE(mixer.isPlaying(module));
    // Bounds the rate the module is rendered at. For the 60000 and 65535 Hz formats it must
    // therefore be lower than the output's own rate.
    EXPECT_LE(mixer.renderRate(), 49170u);
    // Rendered in uneven pieces, as an output's callback may ask.
    for (size_t at = 0, piece = 7; at < frames; at += piece, piece = piece * 3 % 1000 + 1) {
        // The pieces run 7, 22, 67, 202, 607, 822 and so on; the + 1 keeps a piece from becoming
        // zero, which would stall the loop. The minimum cuts the last one to the frames left in
        // the buffer.
        const size_t n = std::min(piece, frames - at) * static_cast<size_t>(format.frameBytes());
        mixer.fill(out.data() + at * static_cast<size_t>(format.frameBytes()), static_cast<int>(n));
    }
    // The two limits are about equally strict: 8 steps of an 8-bit sample correspond to 8 * 256 =
    // 2048 in 16 bits.
    EXPECT_GT(peakLevel(out, format.bits), format.bits == 8 ? 8 : 2000);
    mixer.stop();
    EXPECT_FALSE(mixer.isPlaying(module));
}

INSTANTIATE_TEST_SUITE_P(Formats, Mixer,
                         ::testing::Values(AudioFormat{44100, 16, 2}, AudioFormat{11025, 8, 1},
                                           AudioFormat{22050, 8, 2}, AudioFormat{8000, 16, 1},
                                           AudioFormat{65535, 16, 2}, AudioFormat{4000, 8, 1},
                                           AudioFormat{60000, 8, 1}),
                         [](const auto& test) {
                             return std::to_string(test.param.rate) + "Hz" + std::to_string(test.param.bits) + "Bit" +
                                    (test.param.channels == 2 ? "Stereo" : "Mono");
                         });

TEST(MixerRate, FasterOutputsFollowTheTuneAtItsOwnSpeed) {
    // The same tune at the player's highest rate and above it: interpolated, the square wave keeps its pitch.
    auto crossings = [](const AudioFormat& format) {
        // The lambda returns a value, so it uses EXPECT; GoogleTest's ASSERT macros need a
        // function returning void.
        hosts::ModuleMixer mixer(format);
        const std::vector<uint8_t> bytes = makeMod();
        hosts::ModulePlayer module;
        EXPECT_TRUE(module.load(bytes));
        EXPECT_TRUE(mixer.start(module));
        std::vector<int16_t> out(format.rate);  // one second, mono
        mixer.fill(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * 2));
        int count = 0;
        // Adds one for each change of sign between neighbours, with zero counted as positive. The
        // buffer lasts one second at either rate, so the counts compare directly.
        for (size_t i = 1; i < out.size(); ++i) count += (out[i - 1] < 0) != (out[i] < 0);
        return count;
    };
    const int atPlayerRate = crossings(AudioFormat{48000, 16, 1});
    const int above = crossings(AudioFormat{65535, 16, 1});
    // Guards the comparison below, which two silent renderings would pass with 0 against 0.
    EXPECT_GT(atPlayerRate, 100);
    // Allows 5 percent. Samples rendered at 49170 Hz and handed out unconverted at 65535 Hz would
    // run about a third too fast, far outside that.
    EXPECT_NEAR(above, atPlayerRate, atPlayerRate / 20);
}

}  // namespace
}  // namespace musictest
