// Loading modules: whole ones load, damaged ones end the process with the text of what is wrong, and the
// size checks find every place a file can be cut off.
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "devices/audio_output.h"
#include "music_support.h"
#include "soundkit/module_check.h"
#include "soundkit/sound_kit.h"

namespace musictest {
namespace {

using soundkit::Player;
using soundkit::SoundError;

// Writes whole, cut or altered modules to files and loads them, expecting either success or one
// exact error text. loadMessage stores the bytes and hands over to loadMessageOf, which runs the
// load under runToEnd and turns the outcome into a string. Tables supply the module bytes or the
// file obstacle for each case, and S3M blocks are reordered so that a cut at the end falls in a
// chosen block. The tag tests call the size check directly on memory, and the final test follows a
// failed load into the audio output.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
    // A size beyond the end would lengthen the copy with zeros instead of cutting it, so callers
    // stay within the module's length.
    bytes.resize(size);
    return bytes;
}

class ModuleLoadTest : public KitTest {
protected:
    // The message the load ended the process with, "" when it loaded.
    std::string loadMessage(const std::vector<uint8_t>& bytes, Player player, const char* name = "tune.mod") {
        writeFile(name, bytes);
        return loadMessageOf(name, player);
    }
    std::string loadMessageOf(const char* name, Player player) {
        const auto ended = runToEnd([&] { soundkit::soundLoadModule(name, player, nullptr); });
        if (!ended) return "";
        // EXPECT is needed here, as ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(ended->exitCode, 1);
        return ended->output;
    }
};

TEST_F(ModuleLoadTest, WholeModulesLoadAndGetHandlesOfTheirOwn) {
    writeFile("one.mod", makeMod());
    writeFile("two.s3m", makeS3m().bytes);
    soundkit::ModuleHandle a = 0, b = 0;
    // Both modules are loaded before either is freed, so the two handles are in use at the same
    // time and have to differ.
    ASSERT_FALSE(runToEnd([&] {
        a = soundkit::soundLoadModule("one.mod", Player::Mod);
        b = soundkit::soundLoadModule("two.s3m", Player::S3m);
        soundkit::soundFreeModule(a);
        soundkit::soundFreeModule(b);
    }));
    EXPECT_NE(a, b);
}

TEST_F(ModuleLoadTest, NamesAreMatchedCaseBlind) {
    writeFile("TILBURY2.MOD", makeMod());
    EXPECT_EQ(loadMessageOf("tilbury2.mod", Player::Mod), "");
}

// The bytes come from a function, so a case holds a recipe and the module is built when its test
// runs. The message leaves out the line end.
struct DamagedCase {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    Player player;
    const char* message;  // "" for a module that loads
};

class DamagedModule : public ModuleLoadTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedModule, EndsTheProcessWithTheExactText) {
    // The line end is added only to a real message; a module that loads must give an entirely
    // empty string.
    const std::string expected = *GetParam().message ? std::string(GetParam().message) + "\r\n" : "";
    EXPECT_EQ(loadMessage(GetParam().bytes(), GetParam().player), expected);
}

constexpr const char* EndOfFile = "MIDAS Error: Unexpected end of file";
constexpr const char* Invalid = "MIDAS Error: Invalid module file";

const size_t ModPatternBytes = 64 * 4 * 4;

std::vector<uint8_t> garbage(size_t size) {
    // The seed is fixed and the C++ standard defines this generator's sequence, so the same bytes
    // are tested on each run.
    std::mt19937 random(1234);
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// Changes one byte of a good module, so a failure can be put down to that field. The offset must
// lie inside the module, as the index is not checked.
std::vector<uint8_t> modWith(size_t at, uint8_t value) {
    auto bytes = makeMod();
    bytes[at] = value;
    return bytes;
}

std::vector<uint8_t> s3mWith(size_t at, uint8_t value) {
    auto bytes = makeS3m().bytes;
    bytes[at] = value;
    return bytes;
}

// An S3M laid out with the named block last, cut `fromEnd` bytes before the end of the file.
std::function<std::vector<uint8_t>()> s3mCut(S3mShape shape, size_t keep(const S3mModule&)) {
    // keep returns how many bytes remain, counted from the start of the file. It receives the
    // built module, so a cut can be given relative to a block's offset. Shape and function pointer
    // are captured by value because the returned function outlives this call.
    return [shape, keep] {
        const S3mModule m = makeS3m(shape);
        return cut(m.bytes, keep(m));
    };
}

// With one block at the end of the file, cutting into it leaves the header and the other blocks
// whole, so the size check of that block has to find the damage.
const S3mShape InstrumentLast{{S3mBlock::Pattern, S3mBlock::Sample, S3mBlock::Instrument}};
const S3mShape PatternLast{{S3mBlock::Instrument, S3mBlock::Sample, S3mBlock::Pattern}};
const S3mShape SampleLast{{S3mBlock::Instrument, S3mBlock::Pattern, S3mBlock::Sample}};
// Flags 1, 2 and 4 together give a looping 16-bit stereo sample, whose 64 frames take 256 bytes.
const S3mShape Stereo16Last{{S3mBlock::Instrument, S3mBlock::Pattern, S3mBlock::Sample}, true, 1 | 2 | 4, 64};

// The default module has 1084 header, 1024 pattern and 64 sample bytes, 2172 in all, and the cuts
// move through these parts. Setting order entry 100 to 2 calls for three patterns although the
// song length is 1, so the file is too short. The S3M case uses 4000 frames because a default S3M
// of 368 bytes would end before the MOD tag and give the other error.
INSTANTIATE_TEST_SUITE_P(
    Mod, DamagedModule,
    ::testing::Values(
        DamagedCase{"Whole", [] { return makeMod(); }, Player::Mod, ""},
        DamagedCase{"TrailingBytes",
                    [] {
                        auto b = makeMod();
                        // Extra bytes after the samples are no error; the file only has to be long
                        // enough.
                        b.resize(b.size() + 100, 0);
                        return b;
                    },
                    Player::Mod, ""},
        DamagedCase{"Empty", [] { return std::vector<uint8_t>{}; }, Player::Mod, EndOfFile},
        DamagedCase{"InSampleRecords", [] { return cut(makeMod(), 500); }, Player::Mod, EndOfFile},
        DamagedCase{"BeforeTag", [] { return cut(makeMod(), ModHeaderBytes - 1); }, Player::Mod, EndOfFile},
        DamagedCase{"HeaderOnly", [] { return cut(makeMod(), ModHeaderBytes); }, Player::Mod, EndOfFile},
        DamagedCase{"InPatterns", [] { return cut(makeMod(), ModHeaderBytes + 300); }, Player::Mod, EndOfFile},
        DamagedCase{"InLastPattern",
                    [] { return cut(makeMod({.patterns = 3}), ModHeaderBytes + 3 * ModPatternBytes - 1); }, Player::Mod,
                    EndOfFile},
        DamagedCase{"BeforeSamples", [] { return cut(makeMod(), ModHeaderBytes + ModPatternBytes); }, Player::Mod,
                    EndOfFile},
        DamagedCase{"InSample",
                    [] {
                        auto b = makeMod();
                        // One byte short, 2171 of 2172, so the check must count the sample to its
                        // last byte.
                        return cut(b, b.size() - 1);
                    },
                    Player::Mod, EndOfFile},
        // patterns counted up to the highest number anywhere in the order table
        DamagedCase{"HighOrderBeyondSongLength", [] { return modWith(952 + 100, 2); }, Player::Mod, EndOfFile},
        DamagedCase{"Garbage", [] { return garbage(5000); }, Player::Mod, Invalid},
        DamagedCase{"UnknownTag", [] { return makeMod({.tag = "XY.Z"}); }, Player::Mod, Invalid},
        DamagedCase{"NoSongLength", [] { return modWith(950, 0); }, Player::Mod, Invalid},
        DamagedCase{"PatternNumberTooHigh", [] { return modWith(952, 200); }, Player::Mod, Invalid},
        DamagedCase{"S3mGivenToTheModPlayer", [] { return makeS3m({.sampleFrames = 4000}).bytes; }, Player::Mod,
                    Invalid}),
    [](const auto& test) { return std::string(test.param.name); });

// The early cuts fall in the 96-byte header (50), between the two orders (97) and inside the
// pattern pointer (101). Later ones are relative to a block: 79 of an instrument's 80 bytes, or
// one byte of a pattern's length word. The stereo case keeps 192 of 256 sample bytes, which would
// be enough if either the second channel or the 16-bit width were forgotten, as each alone gives
// 128.
INSTANTIATE_TEST_SUITE_P(
    S3m, DamagedModule,
    ::testing::Values(
        DamagedCase{"Whole", [] { return makeS3m().bytes; }, Player::S3m, ""},
        DamagedCase{"WholeWithoutPanTable", [] { return makeS3m({.panTable = false}).bytes; }, Player::S3m, ""},
        DamagedCase{"WholeStereo16", [] { return makeS3m(Stereo16Last).bytes; }, Player::S3m, ""},
        DamagedCase{"Empty", [] { return std::vector<uint8_t>{}; }, Player::S3m, EndOfFile},
        DamagedCase{"InHeader", [] { return cut(makeS3m().bytes, 50); }, Player::S3m, EndOfFile},
        DamagedCase{"InOrders", [] { return cut(makeS3m().bytes, 97); }, Player::S3m, EndOfFile},
        DamagedCase{"InParapointers", [] { return cut(makeS3m().bytes, 101); }, Player::S3m, EndOfFile},
        DamagedCase{"InPanTable", s3mCut({}, [](const S3mModule& m) { return m.headerEnd - 1; }), Player::S3m,
                    EndOfFile},
        DamagedCase{"InInstrument", s3mCut(InstrumentLast, [](const S3mModule& m) { return m.instrumentAt + 79; }),
                    Player::S3m, EndOfFile},
        DamagedCase{"InstrumentMissing", s3mCut(InstrumentLast, [](const S3mModule& m) { return m.instrumentAt; }),
                    Player::S3m, EndOfFile},
        DamagedCase{"InPatternLength", s3mCut(PatternLast, [](const S3mModule& m) { return m.patternAt + 1; }),
                    Player::S3m, EndOfFile},
        DamagedCase{"InPackedPattern", s3mCut(PatternLast, [](const S3mModule& m) { return m.patternAt + 30; }),
                    Player::S3m, EndOfFile},
        DamagedCase{"PatternEndsTheFile",
                    s3mCut(PatternLast, [](const S3mModule& m) { return m.patternAt + m.patternBytes; }), Player::S3m,
                    ""},
        DamagedCase{"InSample", s3mCut(SampleLast, [](const S3mModule& m) { return m.sampleAt + m.sampleBytes - 1; }),
                    Player::S3m, EndOfFile},
        // 16-bit stereo data is four times the length in frames
        DamagedCase{"InStereo16Sample", s3mCut(Stereo16Last, [](const S3mModule& m) { return m.sampleAt + 64 * 3; }),
                    Player::S3m, EndOfFile},
        DamagedCase{"Garbage", [] { return garbage(5000); }, Player::S3m, Invalid},
        DamagedCase{"NoSignature", [] { return s3mWith(44, 'X'); }, Player::S3m, Invalid},
        DamagedCase{"NotTheS3mType", [] { return s3mWith(29, 17); }, Player::S3m, Invalid},
        DamagedCase{"ModGivenToTheS3mPlayer", [] { return makeMod(); }, Player::S3m, Invalid}),
    [](const auto& test) { return std::string(test.param.name); });

struct TagCase {
    const char* tag;
    int channels;
};

class ModTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(ModTag, SetsTheChannelCountOfThePatterns) {
    const auto whole = makeMod({.tag = GetParam().tag, .channels = GetParam().channels});
    // The tag is the last four bytes of the 1084-byte header, so it starts at 1080.
    EXPECT_EQ(soundkit::modChannelsOfTag(whole.data() + 1080), GetParam().channels);
    // This check and the next hold the size from both sides: too many channels would reject the
    // whole file, too few would accept the one that is a byte short. For 12 channels a pattern
    // takes 3072 bytes.
    EXPECT_EQ(soundkit::checkModule(whole, Player::Mod), SoundError::Ok);
    EXPECT_EQ(soundkit::checkModule(cut(whole, whole.size() - 1), Player::Mod), SoundError::UnexpectedEndOfFile);
}

INSTANTIATE_TEST_SUITE_P(Tags, ModTag,
                         ::testing::Values(TagCase{"M.K.", 4}, TagCase{"M!K!", 4}, TagCase{"FLT4", 4},
                                           TagCase{"4CHN", 4}, TagCase{"6CHN", 6}, TagCase{"8CHN", 8},
                                           TagCase{"FLT8", 8}, TagCase{"OCTA", 8}, TagCase{"CD81", 8},
                                           TagCase{"2CHN", 2}, TagCase{"12CH", 12}, TagCase{"32CH", 32}),
                         [](const auto& test) {
                             // Test names may hold only letters, digits and underscores, so
                             // punctuation is spelled out: M.K. becomes MDotKDot and M!K! becomes
                             // MBangKBang.
                             std::string name;
                             for (const char c : std::string(test.param.tag))
                                 name += c == '.'   ? std::string("Dot")
                                         : c == '!' ? std::string("Bang")
                                                    : std::string(1, c);
                             return name;
                         });

// A result of 0 means no MOD. The tags try a count of zero, one above 32, a leading zero, the S3M
// signature, lower case and blanks.
TEST(ModTagNames, OthersAreNoMod) {
    for (const char* tag : {"0CHN", "33CH", "09CH", "SCRM", "m.k.", "    "})
        EXPECT_EQ(soundkit::modChannelsOfTag(reinterpret_cast<const uint8_t*>(tag)), 0) << tag;
}

TEST_F(ModuleLoadTest, SixChannelPatternsAreSizedForSixChannels) {
    // A six-channel tag on a file laid out for four channels promises more than the file holds.
    auto bytes = makeMod();
    // Six channels make a pattern 1536 bytes long, so 2684 bytes are needed where the file has
    // 2172.
    std::copy_n("6CHN", 4, bytes.begin() + 1080);
    EXPECT_EQ(loadMessage(bytes, Player::Mod), std::string(EndOfFile) + "\r\n");
}

// prepare puts the obstacle at tune.mod, or does nothing for the missing file.
struct FileCase {
    const char* name;
    std::function<void()> prepare;
    const char* message;
};

class UnreadableModule : public ModuleLoadTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(UnreadableModule, EndsTheProcessWithTheFileError) {
    GetParam().prepare();
    std::string message;
    // Declared outside the inner block, so it can still be asked after the load whether it had to
    // step in.
    testing_support::FifoWatchdog watchdog("tune.mod");
    {
        const FilePermissionsEnforced enforced;
        message = loadMessageOf("tune.mod", Player::Mod);
    }
    EXPECT_FALSE(watchdog.fired()) << "the load waited on the file";
    EXPECT_EQ(message, std::string(GetParam().message) + "\r\n");
}

// Links are followed: one without a target counts as a missing file, and one to a device is
// refused for not being a plain file. That is why /dev/null gives a read error and not the
// unexpected end that an empty plain file gives.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableModule,
    ::testing::Values(
        FileCase{"Missing", [] {}, "MIDAS Error: File does not exist"},
        FileCase{"NoReadPermission",
                 [] {
                     writeFile("tune.mod", makeMod());
                     // The mode changes only after the bytes are written.
                     chmod("tune.mod", 0);
                 },
                 "MIDAS Error: Access denied"},
        FileCase{"Folder", [] { mkdir("tune.mod", 0755); }, "MIDAS Error: Unable to read file"},
        FileCase{"DanglingLink", [] { symlink("nowhere.mod", "tune.mod"); }, "MIDAS Error: File does not exist"},
        // nothing that is not a plain file is read, and nothing waits on one
        FileCase{"Fifo", [] { mkfifo("tune.mod", 0644); }, "MIDAS Error: Unable to read file"},
        FileCase{"EndlessDevice", [] { symlink("/dev/zero", "tune.mod"); }, "MIDAS Error: Unable to read file"},
        FileCase{"EmptyDevice", [] { symlink("/dev/null", "tune.mod"); }, "MIDAS Error: Unable to read file"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ModuleLoadTest, AFailedLoadShutsTheKitDown) {
    writeFile("good.mod", makeMod());
    // 2000 bytes end inside the only pattern, which runs from 1084 to 2108, so the load fails for
    // size after the good module has started.
    writeFile("bad.mod", cut(makeMod(), 2000));
    // Device 3 is the number the set-up stores when the host has audio output; it is set before
    // soundInit runs.
    soundkit::soundConfig.deviceNumber = 3;
    ASSERT_FALSE(runToEnd([] {
        soundkit::soundInit();
        const auto module = soundkit::soundLoadModule("good.mod", Player::Mod);
        soundkit::soundPlayModule(module, 0);
    }));
    // Without this the last check would prove nothing, as an output that was never opened is
    // closed as well.
    ASSERT_TRUE(devices::audioOutputOpen());
    EXPECT_EQ(loadMessageOf("bad.mod", Player::Mod), std::string(EndOfFile) + "\r\n");
    EXPECT_FALSE(devices::audioOutputOpen());
}

}  // namespace
}  // namespace musictest
