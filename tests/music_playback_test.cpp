// Playing through the virtual output: the format the configuration asks for, exactly the frames due by the
// virtual clock, stopping and restarting, and how the kit fails and shuts down.
#include <filesystem>

#include "core/tunes.h"
#include "devices/audio_output.h"
#include "devices/vga.h"
#include "music_support.h"
#include "soundkit/sound_kit.h"

namespace musictest {
namespace {

using soundkit::Player;
using soundkit::SoundConfig;

// Writes one tune of each format into the test's folder, then offers play and close as the two
// halves of a session. Tests that need a failure or a call in between use runToEnd themselves,
// whose result is empty when the kit returned normally and holds the exit code and output when it
// ended the process.
class PlaybackTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        writeFile("tune.mod", makeMod());
        writeFile("tune.s3m", makeS3m().bytes);
    }
    // Starts the kit on the configuration and plays the tune for that many refreshes.
    void play(const SoundConfig& config, const char* tune, Player player, int frames) {
        // The configuration must be in place before soundInit, which acts on it. An ASSERT that
        // fails in here leaves play but not the calling test.
        soundkit::soundConfig = config;
        ASSERT_FALSE(runToEnd([&] {
            soundkit::soundInit();
            module = soundkit::soundLoadModule(tune, player);
            soundkit::soundPlayModule(module, 0);
        }));
        runFrames(frames);
    }
    void close() {
        ASSERT_FALSE(runToEnd([] { soundkit::soundClose(); }));
    }

    // Handle from the latest play, kept so that a test can stop, free or replay the module. It is
    // not reset by close, which lets a test try a stale handle.
    soundkit::ModuleHandle module = 0;
};

// One configuration and the format its recording must have. The configuration lists device, card
// type, port, IRQ, DMA, mixing rate and output mode in that order.
struct FormatCase {
    const char* name;
    SoundConfig config;
    uint32_t rate;
    int bits;
    int channels;
};

class OutputFormat : public PlaybackTest, public ::testing::WithParamInterface<FormatCase> {};

// Runs a full session for each module format, so the second pass also starts the kit again after a
// close and replaces the first recording.
TEST_P(OutputFormat, RecordsExactlyOneSecondInTheConfiguredFormat) {
    for (const auto& [tune, player] : {std::pair{"tune.mod", Player::Mod}, std::pair{"tune.s3m", Player::S3m}}) {
        SCOPED_TRACE(tune);
        // The virtual clock carries on from the first tune to the second, so the second is
        // measured from its own start. The exact second also shows that initialising and loading
        // take no virtual time.
        const uint64_t start = host.nowMicroseconds();
        play(GetParam().config, tune, player, 60);
        EXPECT_EQ(host.nowMicroseconds() - start, 1'000'000u);
        close();
        const WavContents wav = readWav("out.wav");
        EXPECT_EQ(wav.riff, "RIFF");
        EXPECT_EQ(wav.wave, "WAVE");
        EXPECT_EQ(wav.fmt, "fmt ");
        EXPECT_EQ(wav.data, "data");
        EXPECT_EQ(wav.formatTag, 1);
        EXPECT_EQ(wav.rate, GetParam().rate);
        EXPECT_EQ(wav.bits, GetParam().bits);
        EXPECT_EQ(wav.channels, GetParam().channels);
        // For example 16-bit stereo gives 2 * 2 = 4 bytes a frame, and 176400 bytes a second at
        // 44100 Hz.
        const uint32_t frameBytes = static_cast<uint32_t>(GetParam().bits / 8 * GetParam().channels);
        EXPECT_EQ(wav.blockAlign, frameBytes);
        EXPECT_EQ(wav.byteRate, GetParam().rate * frameBytes);
        EXPECT_EQ(wav.dataSize, GetParam().rate * frameBytes);  // one second, frame for frame
        // A RIFF size leaves out its own 8-byte chunk header. With 11025 Hz 8-bit mono the data is
        // odd, so file and RIFF size must both count the pad byte: 44 + 11025 + 1 = 11070 bytes.
        EXPECT_EQ(wav.riffSize + 8, wav.fileSize);
        EXPECT_GT(peakLevel(wav), GetParam().bits == 8 ? 8 : 2000);
    }
}

// The output mode is a set of bits: 1 mono, 2 stereo, 4 for 8-bit, 8 for 16-bit, and 0 for the
// best the card has. Where both bits of a pair are set the better one wins, so 15 plays as 16-bit
// stereo. 0xFFF1 has just the mono bit among the four, so the width falls to the best, 16 bits.
// The card then limits the result: mode 10 on card type 1 of the Sound Blaster comes out as 8-bit
// mono.
INSTANTIATE_TEST_SUITE_P(
    Configurations, OutputFormat,
    ::testing::Values(FormatCase{"Sb16Best", {3, 5, 0x220, 7, 1, 44100, 0}, 44100, 16, 2},
                      FormatCase{"Sb16EightBitMono", {3, 5, 0x220, 7, 1, 11025, 5}, 11025, 8, 1},
                      FormatCase{"SbProEightBitStereo", {3, 4, 0x220, 5, 1, 22050, 6}, 22050, 8, 2},
                      FormatCase{"Pas16SixteenBitMono", {1, 3, 0x388, 10, 5, 8000, 9}, 8000, 16, 1},
                      FormatCase{"UltraSound", {0, 1, 0x240, -1, -1, 44100, 10}, 44100, 16, 2},
                      FormatCase{"SoundSystemAbovePlayerRate", {2, 1, 0x530, 11, 0, 65535, 10}, 65535, 16, 2},
                      FormatCase{"Detected", {-1, -1, -1, -1, -1, 44100, 0}, 44100, 16, 2},
                      FormatCase{"Sb10AtTheLowestRate", {3, 1, 0x220, 7, 1, 4000, 5}, 4000, 8, 1},
                      // what the set-up never stores plays as the nearest sensible setting
                      FormatCase{"RateZero", {3, 5, 0x220, 7, 1, 0, 10}, 44100, 16, 2},
                      FormatCase{"RateTooLow", {3, 5, 0x220, 7, 1, 100, 10}, 4000, 16, 2},
                      FormatCase{"UnknownDevice", {9, 5, 0x220, 7, 1, 22050, 10}, 22050, 16, 2},
                      FormatCase{"NegativeDevice", {-7, 2, 0x220, 7, 1, 22050, 10}, 22050, 8, 1},
                      FormatCase{"CardTypeBeyondList", {3, 40, 0x220, 7, 1, 22050, 5}, 22050, 8, 1},
                      FormatCase{"ModeBitsBoth", {3, 5, 0x220, 7, 1, 22050, 15}, 22050, 16, 2},
                      FormatCase{"ModeBitsOdd", {3, 5, 0x220, 7, 1, 22050, 0xFFF1}, 22050, 16, 1},
                      FormatCase{"SixteenBitOnAnEightBitCard", {3, 1, 0x220, 7, 1, 22050, 10}, 22050, 8, 1},
                      FormatCase{"EightBitOnUltraSound", {0, 1, 0x240, -1, -1, 22050, 6}, 22050, 16, 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlaybackTest, TheIssuesTunesLoadAndSoundThroughTheViewersRoutines) {
    const std::filesystem::path issue = DISKMAG_ISSUE_DIR;
    // Looks for the whole set before copying, so a build holding part of the tunes skips the test
    // instead of failing halfway.
    for (const core::Tune& tune : core::TuneTable)
        if (!std::filesystem::exists(issue / tune.fileName)) GTEST_SKIP() << "the build has no tunes yet";
    for (const core::Tune& tune : core::TuneTable) std::filesystem::copy_file(issue / tune.fileName, tune.fileName);
    soundkit::soundConfig = SoundConfig{3, 5, 0x220, 7, 1, 22050, 10};
    for (uint8_t index = 0; index < core::TuneTable.size(); ++index) {
        SCOPED_TRACE(core::TuneTable[index].fileName);
        // Set before soundInit opens the output, so that this tune's sound goes into the new file.
        useAudio(true, "tune.wav");  // a recording of its own for each tune
        ASSERT_FALSE(runToEnd([index] {
            soundkit::soundInit();
            core::playTune(index);
        }));
        // 180 refreshes are three seconds; at 22050 Hz in 4-byte frames that gives the 264600
        // bytes expected below.
        runFrames(180);
        ASSERT_FALSE(runToEnd([] {
            core::stopTune();
            soundkit::soundClose();
        }));
        const WavContents wav = readWav("tune.wav");
        EXPECT_EQ(wav.dataSize, 22050u * 4 * 3);
        EXPECT_GT(peakLevel(wav), 2000);
    }
}

TEST_F(PlaybackTest, TheRecordingIsWholeAtEveryRefresh) {
    // 8-bit mono at 22050 Hz: 1837 bytes after five refreshes, an odd length that needs a pad byte.
    play({3, 5, 0x220, 7, 1, 22050, 5}, "tune.mod", Player::Mod, 5);
    // Read while the output is still open, so the sizes in the header have to be kept up to date
    // as the recording grows, not filled in on closing.
    WavContents wav = readWav("out.wav");
    EXPECT_EQ(wav.dataSize, 1837u);
    EXPECT_EQ(wav.riffSize + 8, wav.fileSize);
    EXPECT_EQ(wav.fileSize, 44u + 1837 + 1);
    // One more refresh brings the total to 22050 * 6 / 60 = 2205 bytes. The new data must take the
    // place of the earlier pad byte, which would otherwise sit in the middle of the samples.
    runFrames(1);
    wav = readWav("out.wav");
    EXPECT_EQ(wav.dataSize, 2205u);
    EXPECT_EQ(wav.riffSize + 8, wav.fileSize);
}

// Records three stretches of 30 refreshes: playing, stopped, playing again. The output stays open
// while the module is stopped, so the silence is recorded too and the parts can be cut by size.
TEST_F(PlaybackTest, StoppingSilencesAndPlayingAgainStartsFromTheBeginning) {
    const SoundConfig config{3, 5, 0x220, 7, 1, 44100, 10};
    play(config, "tune.s3m", Player::S3m, 30);
    ASSERT_FALSE(runToEnd([&] { soundkit::soundStopModule(module); }));
    runFrames(30);
    ASSERT_FALSE(runToEnd([&] { soundkit::soundPlayModule(module, 0); }));
    runFrames(30);
    close();
    const WavContents wav = readWav("out.wav");
    ASSERT_EQ(wav.dataSize, 44100u * 4 * 90 / 60);
    // Half a second at 44100 Hz is exactly 22050 frames, or 88200 bytes, so the cuts fall on the
    // refreshes where the module was stopped and restarted.
    const size_t part = wav.samples.size() / 3;
    const std::vector<uint8_t> first(wav.samples.begin(), wav.samples.begin() + part);
    const std::vector<uint8_t> second(wav.samples.begin() + part, wav.samples.begin() + 2 * part);
    const std::vector<uint8_t> third(wav.samples.begin() + 2 * part, wav.samples.end());
    EXPECT_GT(peakLevel(first, 16), 2000);
    EXPECT_EQ(peakLevel(second, 16), 0);
    // Byte for byte equality means a restart may leave nothing over from the first run, neither
    // the position in the tune nor the state of its channels.
    EXPECT_EQ(third, first);
}

TEST_F(PlaybackTest, AFreedModuleFallsSilentAndItsHandleIsGone) {
    play({3, 5, 0x220, 7, 1, 44100, 10}, "tune.mod", Player::Mod, 10);
    // Freed while still playing, without a stop first, so freeing has to silence the module
    // itself.
    ASSERT_FALSE(runToEnd([&] { soundkit::soundFreeModule(module); }));
    runFrames(10);
    const WavContents wav = readWav("out.wav");
    // Ten refreshes before the free and ten after make equal halves of 7350 frames, so the second
    // half is what followed the free.
    const std::vector<uint8_t> after(wav.samples.begin() + static_cast<std::ptrdiff_t>(wav.samples.size() / 2),
                                     wav.samples.end());
    EXPECT_EQ(peakLevel(after, 16), 0);
    const auto ended = runToEnd([&] { soundkit::soundPlayModule(module, 0); });
    // An ASSERT, because the next line reads through the result and there is nothing to read if
    // the process did not end.
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->output, "MIDAS Error: Invalid function arguments\r\n");
}

TEST_F(PlaybackTest, TheViewersTuneRoutinesPlayOneTuneAfterAnother) {
    // One slot serves every tune: load and play, then stop and free, as the viewer does when it changes tune.
    play({3, 5, 0x220, 7, 1, 44100, 10}, "tune.mod", Player::Mod, 5);
    // The kit stays up between the tunes, and the old module is stopped and freed before its
    // handle is overwritten by the new one.
    ASSERT_FALSE(runToEnd([&] {
        soundkit::soundStopModule(module);
        soundkit::soundFreeModule(module);
        module = soundkit::soundLoadModule("tune.s3m", Player::S3m);
        soundkit::soundPlayModule(module, 0);
    }));
    runFrames(5);
    close();
    EXPECT_GT(peakLevel(readWav("out.wav")), 2000);
}

TEST_F(PlaybackTest, NoSoundLoadsAndPlaysInSilence) {
    useAudio(false);
    play({-1, -1, -1, -1, -1, 44100, 0}, "tune.mod", Player::Mod, 10);
    // Detection writes its finding back into the configuration: with no output, device -1 becomes
    // 4, the No Sound device.
    EXPECT_EQ(soundkit::soundConfig.deviceNumber, 4);
    EXPECT_FALSE(devices::audioOutputOpen());
    // Stopping, freeing and closing must also succeed when no output was ever opened.
    ASSERT_FALSE(runToEnd([&] {
        soundkit::soundStopModule(module);
        soundkit::soundFreeModule(module);
        soundkit::soundClose();
    }));
    EXPECT_FALSE(std::filesystem::exists("out.wav"));
}

// Device 4 is an explicit choice, so it must hold even though detection would find the output that
// is present.
TEST_F(PlaybackTest, NoSoundChosenOpensNoOutputEvenWhenOneIsThere) {
    play({4, 1, -1, -1, -1, 44100, 0}, "tune.s3m", Player::S3m, 10);
    EXPECT_FALSE(devices::audioOutputOpen());
    EXPECT_FALSE(std::filesystem::exists("out.wav"));
}

// A card that was chosen by number is not swapped for No Sound when it has no output; that happens
// in detection alone. Initialising fails instead and ends the process with code 1.
TEST_F(PlaybackTest, ACardWithoutAnOutputIsAHardwareFailure) {
    useAudio(false);
    soundkit::soundConfig = SoundConfig{3, 5, 0x220, 7, 1, 44100, 10};
    const auto ended = runToEnd([] { soundkit::soundInit(); });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitCode, 1);
    EXPECT_EQ(ended->output, "MIDAS Error: Sound Device hardware failure\r\n");
}

// Loading works before soundInit, so the handle is good and the failure comes from playing, which
// finds no open channels.
TEST_F(PlaybackTest, PlayingBeforeTheKitIsUpFindsNoChannels) {
    const auto ended = runToEnd([] {
        const auto tune = soundkit::soundLoadModule("tune.mod", Player::Mod);
        soundkit::soundPlayModule(tune, 0);
    });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->output, "MIDAS Error: Sound Device channels not open\r\n");
}

TEST_F(PlaybackTest, CloseGivesEverythingBackAndTheKitCanStartAgain) {
    play({3, 5, 0x220, 7, 1, 44100, 10}, "tune.mod", Player::Mod, 5);
    close();
    EXPECT_FALSE(devices::audioOutputOpen());
    // After a close the stale handle is reported, not the closed channels, so the handle is
    // checked first.
    const auto ended = runToEnd([&] { soundkit::soundPlayModule(module, 0); });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->output, "MIDAS Error: Invalid function arguments\r\n");
    // Starts with another rate and mode than before, after both a close and an error.
    play({3, 5, 0x220, 7, 1, 8000, 5}, "tune.mod", Player::Mod, 5);
    EXPECT_TRUE(devices::audioOutputOpen());
}

TEST_F(PlaybackTest, AFailingShutDownIsAnUninitializationFailure) {
    // On Linux /dev/full can be opened but refuses writes for lack of space. Playing therefore
    // succeeds, and the failure surfaces when the kit shuts down.
    useAudio(true, "/dev/full");
    play({3, 5, 0x220, 7, 1, 44100, 10}, "tune.mod", Player::Mod, 5);
    const auto ended = runToEnd([] { soundkit::soundClose(); });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitCode, 1);
    EXPECT_EQ(ended->output, "FATAL MIDAS uninitialization failure: Unable to write file\r\n");
}

TEST_F(PlaybackTest, AFailingShutDownAfterAnErrorTellsOfTheShutDown) {
    useAudio(true, "/dev/full");
    play({3, 5, 0x220, 7, 1, 44100, 10}, "tune.mod", Player::Mod, 5);
    // A missing file normally gives "File does not exist", but the error also shuts the kit down,
    // and the failure met there replaces that message.
    const auto ended = runToEnd([] { soundkit::soundLoadModule("missing.mod", Player::Mod); });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->output, "FATAL MIDAS uninitialization failure: Unable to write file\r\n");
    EXPECT_FALSE(devices::audioOutputOpen());
}

TEST_F(PlaybackTest, FatalExitRestoresTextModeAndClosesTheOutput) {
    play({3, 5, 0x220, 7, 1, 44100, 10}, "tune.mod", Player::Mod, 5);
    devices::vga().setMode(devices::Graphics640x480);
    // The text is printed as given, with no "MIDAS Error" prefix, and followed by a carriage
    // return and line feed.
    const auto ended = runToEnd([] { soundkit::soundFatalExit("Something went wrong"); });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitCode, 1);
    EXPECT_EQ(ended->output, "Something went wrong\r\n");
    EXPECT_EQ(devices::vga().mode(), devices::TextMode80x25);
    EXPECT_FALSE(devices::audioOutputOpen());
    const WavContents wav = readWav("out.wav");
    EXPECT_EQ(wav.riffSize + 8, wav.fileSize);
}

// The kit was not initialised here, so returning to text mode must not depend on there being an
// output to close.
TEST_F(PlaybackTest, AnErrorEndsTheProcessInTextMode) {
    devices::vga().setMode(devices::Graphics640x480);
    const auto ended = runToEnd([] { soundkit::soundLoadModule("missing.s3m", Player::S3m); });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->output, "MIDAS Error: File does not exist\r\n");
    EXPECT_EQ(devices::vga().mode(), devices::TextMode80x25);
}

}  // namespace
}  // namespace musictest
