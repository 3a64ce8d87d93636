// The configuration file "midas.cfg": when the set-up runs, what it stores, and how the file is read and
// rewritten.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "devices/dos_files.h"
#include "music_support.h"
#include "soundkit/sound_config.h"
#include "soundkit/sound_kit.h"

namespace musictest {
namespace {

using soundkit::SoundConfig;

// Checks the sound configuration, seven 16-bit words, along three paths: a first start through the
// set-up, a present file that is read and rewritten, and file errors that end the process. The kit
// runs inside runToEnd, whose result is empty after a normal return and otherwise carries the exit
// code and output. The global soundConfig links the steps: defaults, set-up or loading fill it and
// saving writes it out, so their order matters. The last two tests encode and parse in memory,
// without a file.
std::vector<uint8_t> words(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> bytes;
    for (const uint16_t v : values) {
        // Low byte first, whatever the byte order of the host: 0x220 becomes 20 02 and 44100
        // (0xAC44) becomes 44 AC.
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

class ConfigFileTest : public KitTest {
protected:
    // The kit's start as the viewer makes it: the file when there is one, else the set-up; then saved.
    void startKit() {
        // Defaults come first because a set-up left early fills in only some fields; the others
        // are then saved as -1, which is 0xFFFF in the file.
        soundkit::soundSetDefaults();
        // The file is looked for before loading, as loading a missing one ends the process.
        if (devices::findPlainFile("midas.cfg"))
            soundkit::soundLoadConfig("midas.cfg");
        else
            soundkit::soundConfigure();
        // Saving follows both branches, so a file that was only read is rewritten too. The tests
        // of present and overlong files depend on this.
        soundkit::soundSaveConfig("midas.cfg");
    }
};

TEST_F(ConfigFileTest, DefaultsLeaveEverythingUnset) {
    // Each field starts at a value other than its default, so a field that soundSetDefaults passed
    // over would show.
    soundkit::soundConfig = SoundConfig{3, 5, 0x220, 7, 1, 8000, 5};
    soundkit::soundSetDefaults();
    const SoundConfig& c = soundkit::soundConfig;
    EXPECT_EQ(c.deviceNumber, -1);
    EXPECT_EQ(c.cardType, -1);
    EXPECT_EQ(c.port, -1);
    EXPECT_EQ(c.irq, -1);
    EXPECT_EQ(c.dma, -1);
    EXPECT_EQ(c.mixingRate, 44100);
    EXPECT_EQ(c.outputMode, 0);
}

// Whether the host offers audio output, and the device number the set-up then stores: 3 with
// output, 4 without.
struct EscapeCase {
    bool outputAvailable;
    uint16_t detected;
};

class EscapeAtFirstQuestion : public ConfigFileTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeAtFirstQuestion, MissingFileRunsSetupAndStoresTheDetectedDevice) {
    useAudio(GetParam().outputAvailable);
    bool setupShown = false;
    // The title is looked for while the run is under way and the answer kept in a flag for later;
    // findRow gives -1 when no row holds the text.
    atNextStep([&] { setupShown = findRow("MIDAS Sound System v0.40a configuration") >= 0; });
    // The key is supplied before the run, because runToEnd comes back only once the set-up is
    // over.
    typeKeys({KeyEscape});
    ASSERT_FALSE(runToEnd([&] { startKit(); }));
    EXPECT_TRUE(setupShown);
    // Escape still leaves the detected device number in the file. Card type, port, interrupt and
    // DMA stay unset, and rate and mode keep their defaults.
    EXPECT_EQ(readFile("midas.cfg"), words({GetParam().detected, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 44100, 0}));
}

INSTANTIATE_TEST_SUITE_P(Detection, EscapeAtFirstQuestion, ::testing::Values(EscapeCase{true, 3}, EscapeCase{false, 4}),
                         [](const auto& test) { return test.param.outputAvailable ? "OutputThere" : "NoOutput"; });

TEST_F(ConfigFileTest, NoSoundChosenEndsTheSetupAtOnce) {
    // From the detected Sound Blaster 16 one row down is "No Sound", the last row.
    typeKeys({KeyDown, KeyReturn});
    // Starts at a value other than the expected 1, so the result must come from soundConfigure.
    int16_t result = -1;
    ASSERT_FALSE(runToEnd([&] {
        soundkit::soundSetDefaults();
        result = soundkit::soundConfigure();
        soundkit::soundSaveConfig("midas.cfg");
    }));
    EXPECT_EQ(result, 1);
    // No Sound is stored as device 4 with card type 1. The port, interrupt and DMA words stay
    // 0xFFFF, in line with the port question not being on the screen.
    EXPECT_EQ(readFile("midas.cfg"), words({4, 1, 0xFFFF, 0xFFFF, 0xFFFF, 44100, 0}));
    EXPECT_EQ(findRow("Select Sound Card I/O Port Address"), -1);
}

// The parameter is the whole content of the file, fourteen bytes made by words().
class PresentFile : public ConfigFileTest, public ::testing::WithParamInterface<std::vector<uint8_t>> {};

TEST_P(PresentFile, IsReadWithoutSetupAndRewrittenByteForByte) {
    writeFile("midas.cfg", GetParam());
    ASSERT_FALSE(runToEnd([&] { startKit(); }));
    EXPECT_EQ(findRow("MIDAS Sound System v0.40a configuration"), -1);
    EXPECT_EQ(readFile("midas.cfg"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Contents, PresentFile,
                         ::testing::Values(words({3, 5, 0x220, 7, 1, 44100, 10}), words({2, 1, 0x530, 11, 0, 22050, 9}),
                                           words({4, 1, 0xFFFF, 0xFFFF, 0xFFFF, 44100, 0}),
                                           words({0, 1, 0x240, 0xFFFF, 0xFFFF, 44100, 8}),
                                           // values the set-up never stores are kept as they are
                                           words({9, 0x7777, 0x8000, 0xFFFE, 0x1234, 0, 0xFFFF}),
                                           words({0xFFFF, 0, 0, 0, 0, 65535, 3})),
                         [](const auto& test) { return "Contents" + std::to_string(test.index); });

TEST_F(ConfigFileTest, LongerFileIsCutToFourteenBytes) {
    std::vector<uint8_t> bytes = words({1, 3, 0x388, 5, 3, 32000, 6});
    const std::vector<uint8_t> first = bytes;
    // Six extra bytes make the file 20 long. Loading uses the first fourteen, and saving must
    // replace the file rather than write over its start, or the tail would survive.
    bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
    writeFile("midas.cfg", bytes);
    ASSERT_FALSE(runToEnd([&] { startKit(); }));
    EXPECT_EQ(soundkit::soundConfig.port, 0x388);
    EXPECT_EQ(soundkit::soundConfig.mixingRate, 32000);
    EXPECT_EQ(readFile("midas.cfg"), first);
}

TEST_F(ConfigFileTest, FileIsFoundInAnyLetterCase) {
    writeFile("MIDAS.CFG", words({2, 1, 0x604, 9, 0, 16000, 5}));
    ASSERT_FALSE(runToEnd([&] { startKit(); }));
    EXPECT_EQ(soundkit::soundConfig.deviceNumber, 2);
    EXPECT_EQ(readFile("MIDAS.CFG"), words({2, 1, 0x604, 9, 0, 16000, 5}));
    // The save has to go back to the name already on disk. On a file system that tells letter
    // cases apart, a second file in lower case would appear here otherwise.
    EXPECT_FALSE(std::filesystem::exists("midas.cfg"));
}

class ShortFile : public ConfigFileTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ShortFile, EndsTheProcessWithUnexpectedEndOfFile) {
    std::vector<uint8_t> bytes = words({3, 5, 0x220, 7, 1, 44100, 10});
    // Keeps the first bytes of a good file, so its length is the one thing wrong with it.
    bytes.resize(GetParam());
    writeFile("midas.cfg", bytes);
    const auto ended = runToEnd([&] { startKit(); });
    // Must be an ASSERT: the lines below read through the optional, which is empty if the load
    // returned normally.
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitCode, 1);
    EXPECT_EQ(ended->output, "MIDAS Error: Unexpected end of file\r\n");
    EXPECT_EQ(readFile("midas.cfg"), bytes);  // not rewritten
}

// The sizes cover an empty file, half a word, one whole word, a cut inside the fourth word (7
// bytes) and a file one byte short.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortFile, ::testing::Values(0u, 1u, 2u, 7u, 13u),
                         [](const auto& test) { return std::to_string(test.param) + "Bytes"; });

// One obstacle and its text: prepare sets up the current folder, call is the kit function to run,
// and message leaves out the line end that the test adds.
struct FileErrorCase {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> call;
    const char* message;
};

class FileError : public ConfigFileTest, public ::testing::WithParamInterface<FileErrorCase> {};

TEST_P(FileError, EndsTheProcessWithTheMatchingText) {
    GetParam().prepare();
    std::optional<ProcessEnded> ended;
    // Opening a FIFO can block until its other end is opened, so the watchdog is in place before
    // the kit touches the file.
    testing_support::FifoWatchdog watchdog("midas.cfg");
    {
        // The guard covers the kit's call alone; prepare has already run, and the results are
        // checked after the scope closes.
        const FilePermissionsEnforced enforced;
        ended = runToEnd(GetParam().call);
    }
    EXPECT_FALSE(watchdog.fired()) << "the kit waited on the file";
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitCode, 1);
    EXPECT_EQ(ended->output, std::string(GetParam().message) + "\r\n");
}

void save() { soundkit::soundSaveConfig("midas.cfg"); }
void load() { soundkit::soundLoadConfig("midas.cfg"); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FileError,
    ::testing::Values(FileErrorCase{"ReadOnlyFile",
                                    [] {
                                        writeFile("midas.cfg", words({4, 1, 0xFFFF, 0xFFFF, 0xFFFF, 44100, 0}));
                                        // The folder was just written to, so it is the mode of the
                                        // file itself that refuses the save. The next case turns
                                        // this round and locks the folder instead.
                                        chmod("midas.cfg", 0444);
                                    },
                                    save, "MIDAS Error: Access denied"},
                      FileErrorCase{"ReadOnlyFolder", [] { chmod(".", 0555); }, save, "MIDAS Error: Access denied"},
                      FileErrorCase{"FullDisk", [] {},
                                    [] {
                                        // With a limit of 0 not one byte can be written, which the
                                        // kit reports as a full disk. The limit ends with this
                                        // lambda.
                                        const FileSizeLimit full(0);
                                        save();
                                    },
                                    "MIDAS Error: Disk full"},
                      FileErrorCase{"FolderInTheWayOfSaving", [] { mkdir("midas.cfg", 0755); }, save,
                                    "MIDAS Error: Unable to write file"},
                      FileErrorCase{"UnreadableFile",
                                    [] {
                                        writeFile("midas.cfg", words({4, 1, 0xFFFF, 0xFFFF, 0xFFFF, 44100, 0}));
                                        chmod("midas.cfg", 0);
                                    },
                                    load, "MIDAS Error: Access denied"},
                      FileErrorCase{"FolderInTheWayOfLoading", [] { mkdir("midas.cfg", 0755); }, load,
                                    "MIDAS Error: Unable to read file"},
                      FileErrorCase{"MissingFile", [] {}, load, "MIDAS Error: File does not exist"},
                      // nothing that is not a plain file is read or written, and nothing waits on one
                      FileErrorCase{"FifoInTheWayOfSaving", [] { mkfifo("midas.cfg", 0644); }, save,
                                    "MIDAS Error: Unable to write file"},
                      FileErrorCase{"FifoInTheWayOfLoading", [] { mkfifo("midas.cfg", 0644); }, load,
                                    "MIDAS Error: Unable to read file"},
                      FileErrorCase{"DeviceInTheWayOfSaving", [] { symlink("/dev/full", "midas.cfg"); }, save,
                                    "MIDAS Error: Unable to write file"},
                      FileErrorCase{"DeviceInTheWayOfLoading", [] { symlink("/dev/zero", "midas.cfg"); }, load,
                                    "MIDAS Error: Unable to read file"}),
    [](const auto& test) { return std::string(test.param.name); });

// An empty oldFile means that no configuration exists before the save, as on a first start.
struct FailedRewriteCase {
    const char* name;
    std::optional<std::vector<uint8_t>> oldFile;
};

class FailedRewrite : public ConfigFileTest, public ::testing::WithParamInterface<FailedRewriteCase> {};

TEST_P(FailedRewrite, LeavesTheOldFileWholeOrNoFile) {
    if (GetParam().oldFile) writeFile("midas.cfg", *GetParam().oldFile);
    // Differs from the old file in its very first word, so new bytes that reached it would be
    // noticed.
    soundkit::soundConfig = SoundConfig{3, 5, 0x220, 7, 1, 44100, 10};
    std::optional<ProcessEnded> ended;
    {
        const FileSizeLimit full(6);  // the disk fills up after three of the seven values
        ended = runToEnd([] { soundkit::soundSaveConfig("midas.cfg"); });
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitCode, 1);
    EXPECT_EQ(ended->output, "MIDAS Error: Disk full\r\n");
    std::vector<std::string> left;
    // Lists the whole folder instead of looking for one name, so a leftover file is caught
    // whatever it is called.
    for (const auto& entry : std::filesystem::directory_iterator(".")) left.push_back(entry.path().filename().string());
    if (GetParam().oldFile) {
        EXPECT_EQ(left, std::vector<std::string>{"midas.cfg"}) << "no temporary file is left";
        EXPECT_EQ(readFile("midas.cfg"), *GetParam().oldFile);
    } else {
        EXPECT_TRUE(left.empty()) << "no file is left";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FailedRewrite,
                         ::testing::Values(FailedRewriteCase{"FirstStart", std::nullopt},
                                           FailedRewriteCase{"FilePresent",
                                                             words({4, 1, 0xFFFF, 0xFFFF, 0xFFFF, 44100, 0})}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ConfigBytes, EncodingIsSevenLittleEndianWordsInOrder) {
    const SoundConfig config{3, 5, 0x220, -1, 1, 44100, 10};
    const soundkit::ConfigBytes bytes = soundkit::encodeConfig(config);
    const std::vector<uint8_t> expected = words({3, 5, 0x220, 0xFFFF, 1, 44100, 10});
    // The form of std::equal with four iterators also compares the lengths, so missing or extra
    // bytes fail.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end()));
    const SoundConfig back = soundkit::decodeConfig(bytes);
    EXPECT_EQ(soundkit::encodeConfig(back), bytes);
    // Words of the same width are read back differently: 0xFFFF as interrupt returns to -1, while
    // the rate 44100, above the signed limit of 32767, must stay positive.
    EXPECT_EQ(back.irq, -1);
    EXPECT_EQ(back.mixingRate, 44100);
}

TEST(ConfigBytes, ParsingNeedsFourteenBytesAndReadsNoMore) {
    std::vector<uint8_t> bytes = words({2, 1, 0x530, 7, 0, 8000, 5});
    // The check after the failed parse relies on an empty SoundConfig having device number -1,
    // where the bytes hold 2.
    SoundConfig config{};
    bytes.pop_back();
    EXPECT_EQ(soundkit::parseConfig(bytes, config), soundkit::SoundError::UnexpectedEndOfFile);
    EXPECT_EQ(config.deviceNumber, -1);  // left as it was
    // The byte taken off was the high half of the word 5, so a zero restores the fourteen bytes.
    // The 100 bytes added next must be ignored.
    bytes.push_back(0);
    bytes.insert(bytes.end(), 100, 0x5A);
    ASSERT_EQ(soundkit::parseConfig(bytes, config), soundkit::SoundError::Ok);
    EXPECT_EQ(config.port, 0x530);
    EXPECT_EQ(config.mixingRate, 8000);
}

}  // namespace
}  // namespace musictest
