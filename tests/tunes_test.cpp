// The background tunes as the viewer meets them: files beside the program, played by libxmp.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Sample pairs per second. The buffers are interleaved stereo, so a second takes 2 * kRate values.
constexpr int kRate = 44100;

// The format is searched for as a substring of the name libxmp reports, and both channel bounds
// are inclusive.
struct Tune {
    const char* file;
    const char* format;  // part of libxmp's format name
    int minChannels;
    int maxChannels;
};

constexpr Tune kTunes[] = {
    {"derelch!.s3m", "S3M", 5, 32},
    {"i!hate!u.mod", "M.K.", 4, 4},
    {"tilbury2.mod", "M.K.", 4, 4},
};

// GoogleTest finds this overload by argument-dependent lookup and names the file in its messages
// instead of dumping the struct's bytes.
void PrintTo(const Tune& tune, std::ostream* out) { *out << tune.file; }

std::string pathOf(const std::string& file) { return std::string(TUNES_DIR) + "/" + file; }

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they index.
std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Owns a libxmp context with one loaded module. Check ready() before playing, since the
// constructor reports failure only through it.
class Player {
public:
    // Each stage runs only if the one before succeeded, and the two flags tell the destructor
    // which stages to undo.
    explicit Player(const std::string& path) : ctx_(xmp_create_context()) {
        loaded_ = xmp_load_module(ctx_, const_cast<char*>(path.c_str())) == 0;
        if (loaded_) started_ = xmp_start_player(ctx_, kRate, 0) == 0;
    }
    ~Player() {
        // Teardown runs in the reverse order of setup: player, module, context.
        if (started_) xmp_end_player(ctx_);
        if (loaded_) xmp_release_module(ctx_);
        xmp_free_context(ctx_);
    }
    // A copy would share the context and free it a second time.
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool ready() const { return loaded_ && started_; }
    xmp_context context() const { return ctx_; }

    // Interleaved stereo; stops early when the song ends.
    std::vector<int16_t> render(double seconds) {
        std::vector<int16_t> out;
        std::vector<int16_t> buffer(4096);
        // Counts values, not pairs: ten seconds give 441000 * 2 = 882000.
        const size_t wanted = static_cast<size_t>(seconds * kRate) * 2;
        // The final argument of 1 makes libxmp report the end once the song has looped, so a long
        // request yields a single pass.
        while (out.size() < wanted &&
               xmp_play_buffer(ctx_, buffer.data(), static_cast<int>(buffer.size() * sizeof(int16_t)), 1) == 0)
            out.insert(out.end(), buffer.begin(), buffer.end());
        // Whole buffers overshoot: 882000 values need 216 buffers of 4096, and the surplus 2736
        // are cut. Taking the minimum keeps a song that ended early from being padded with zeros.
        out.resize(std::min(out.size(), wanted));
        return out;
    }

private:
    xmp_context ctx_;
    bool loaded_ = false;
    bool started_ = false;
};

// Level relative to full scale, so a constant 16384 gives about -6 dB. The 1e-12 keeps the
// logarithm finite and puts digital silence at -120 dB; the divisor of at least 1 covers an empty
// range.
double rmsDb(const int16_t* begin, const int16_t* end) {
    double energy = 0.0;
    for (const int16_t* s = begin; s != end; ++s) energy += static_cast<double>(*s) * *s;
    const double mean = energy / static_cast<double>(std::max<std::ptrdiff_t>(1, end - begin));
    return 10.0 * std::log10(mean / (32768.0 * 32768.0) + 1e-12);
}

class TuneTest : public ::testing::TestWithParam<Tune> {};

TEST_P(TuneTest, LoadsAsItsOwnFormat) {
    Player player(pathOf(GetParam().file));
    ASSERT_TRUE(player.ready());
    xmp_module_info info{};
    xmp_get_module_info(player.context(), &info);
    EXPECT_NE(std::string(info.mod->type).find(GetParam().format), std::string::npos) << info.mod->type;
    EXPECT_GE(info.mod->chn, GetParam().minChannels);
    EXPECT_LE(info.mod->chn, GetParam().maxChannels);
}

TEST_P(TuneTest, PlaysAMinuteThenRestartsFromTheTop) {
    Player player(pathOf(GetParam().file));
    ASSERT_TRUE(player.ready());
    xmp_frame_info frame{};
    xmp_get_frame_info(player.context(), &frame);
    // total_time is in milliseconds, while frame_time below is in microseconds.
    EXPECT_GE(frame.total_time, 60'000);

    // Play frame by frame until the player reports the first loop.
    int framesPlayed = 0;
    double seconds = 0.0;
    // The cap of 600 seconds ends the test for a song that never loops; loop_count is then still 0
    // and the assertion below fails.
    while (seconds < 600.0 && xmp_play_frame(player.context()) == 0) {
        xmp_get_frame_info(player.context(), &frame);
        // Leaving before the time is added keeps the second pass out of the total. The frame info
        // still describes that pass's first frame, which is what the check on pos needs.
        if (frame.loop_count > 0) break;
        seconds += static_cast<double>(frame.frame_time) / 1e6;
        ++framesPlayed;
    }
    ASSERT_GT(frame.loop_count, 0) << "no loop within ten minutes";
    EXPECT_GE(seconds, 60.0);
    EXPECT_EQ(frame.pos, 0) << "the song should jump back to its first order";
    EXPECT_GT(framesPlayed, 0);
}

TEST_P(TuneTest, WholeSongStaysBelowClipping) {
    Player player(pathOf(GetParam().file));
    ASSERT_TRUE(player.ready());
    const std::vector<int16_t> audio = player.render(600.0);
    ASSERT_GT(audio.size(), static_cast<size_t>(60 * kRate * 2));
    // Both rails count, with -32767 included beside -32768.
    const auto clipped = std::count_if(audio.begin(), audio.end(), [](int16_t s) { return s == 32767 || s <= -32767; });
    // At most one value in 100,000: three minutes hold 15,876,000 values, so up to 158 may touch
    // the rails.
    EXPECT_LE(static_cast<double>(clipped) / static_cast<double>(audio.size()), 1e-5);
    // No stretch of near-silence longer than two seconds once the tune is under way.
    const size_t window = kRate / 2 * 2;
    // A window is 44100 interleaved values, half a second, so a run of four windows is two
    // seconds. Any louder window resets the run, and an incomplete window at the end is not
    // measured.
    int quietRun = 0, longestQuietRun = 0;
    for (size_t at = 0; at + window <= audio.size(); at += window) {
        quietRun = rmsDb(audio.data() + at, audio.data() + at + window) < -50.0 ? quietRun + 1 : 0;
        longestQuietRun = std::max(longestQuietRun, quietRun);
    }
    EXPECT_LE(longestQuietRun, 4);
}

TEST_P(TuneTest, OpeningIsAudibleAndMoves) {
    Player player(pathOf(GetParam().file));
    ASSERT_TRUE(player.ready());
    const std::vector<int16_t> audio = player.render(10.0);
    // The exact size shows that the song did not end within ten seconds, and guarantees 40
    // windows, so the minimum and maximum below exist.
    ASSERT_EQ(audio.size(), static_cast<size_t>(10 * kRate * 2));
    const size_t window = kRate / 4 * 2;  // quarter-second windows
    std::vector<double> levels;
    for (size_t at = 0; at + window <= audio.size(); at += window)
        levels.push_back(rmsDb(audio.data() + at, audio.data() + at + window));
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_GT(*loudest, -30.0) << "the first ten seconds are too quiet";
    // The range between the windows must exceed 3 dB, so a steady tone fails however loud it is.
    EXPECT_GT(*loudest - *quietest, 3.0) << "the level does not change";
}

// Level below 200 Hz (a two-pole low-pass) over the first seconds of the first and the second pass:
// a bass note left sounding at the end of the song drones under the opening on every repeat.
std::vector<double> lowLevelAtEachPassStart(Player& player, double seconds) {
    // Coefficients of a Butterworth low-pass: alpha is sin(w) / 2Q with Q = 1/√2. All are divided
    // by 1 + alpha, so the recurrence below needs no factor on y.
    const double w = 2.0 * std::numbers::pi * 200.0 / kRate, alpha = std::sin(w) / std::sqrt(2.0), norm = 1.0 + alpha;
    const double b0 = (1.0 - std::cos(w)) / 2.0 / norm, b1 = 2.0 * b0, a1 = -2.0 * std::cos(w) / norm,
                 a2 = (1.0 - alpha) / norm;
    // The filter's memory is kept across the loop point, so sound left from the end of the first
    // pass reaches the opening of the second.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<double> energy(2, 0.0), heard(2, 0.0);
    xmp_frame_info frame{};
    while (xmp_play_frame(player.context()) == 0) {
        xmp_get_frame_info(player.context(), &frame);
        // This also keeps the pass index at 0 or 1, the only elements that energy and heard have.
        if (frame.loop_count > 1) break;
        const auto* samples = static_cast<const int16_t*>(frame.buffer);
        const size_t pass = static_cast<size_t>(frame.loop_count);
        // buffer_size is in bytes; half of it is the number of 16-bit values, read here as left
        // and right pairs.
        for (int i = 0; i + 1 < frame.buffer_size / 2; i += 2) {
            // Averages the two channels and scales to ±1 in one division, 2 * 32768.
            const double x = (samples[i] + samples[i + 1]) / 65536.0;
            const double y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            // The older value must be saved first: x2 takes x1 before x1 is overwritten, and
            // likewise for y.
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            // The filter runs over the whole song, but energy is added only for a pass's first
            // seconds * kRate pairs, 176400 for four seconds.
            if (heard[pass] < seconds * kRate) energy[pass] += y * y;
            heard[pass] += 1.0;
        }
    }
    std::vector<double> levels;
    // The divisor is the number of pairs actually added, which is smaller if a pass was shorter
    // than the period asked for. A pass with no pairs divides by 1 and comes out at -120 dB.
    for (size_t pass = 0; pass < 2; ++pass)
        levels.push_back(10.0 *
                         std::log10(energy[pass] / std::max(1.0, std::min(heard[pass], seconds * kRate)) + 1e-12));
    return levels;
}

TEST_P(TuneTest, EveryPassOpensAsTheFirstDid) {
    Player player(pathOf(GetParam().file));
    ASSERT_TRUE(player.ready());
    const std::vector<double> levels = lowLevelAtEachPassStart(player, 4.0);
    // The tolerance works both ways: a repeat that opens more than 3 dB quieter fails too.
    EXPECT_NEAR(levels[1], levels[0], 3.0) << "dB below 200 Hz: first pass " << levels[0] << ", repeat " << levels[1];
}

// GoogleTest allows only letters, digits and underscores in these names, so "derelch!.s3m" becomes
// "derelch__s3m".
INSTANTIATE_TEST_SUITE_P(Tunes, TuneTest, ::testing::ValuesIn(kTunes), [](const auto& test) {
    std::string name = test.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// S3M stores words low byte first: 0x34 0x12 reads as 0x1234. Neither reader checks bounds, so at
// + 1 must lie within the vector.
uint16_t littleWord(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
// MOD stores words high byte first: 0x01 0x40 reads as 320.
uint16_t bigWord(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

TEST(DerelictS3m, UsesTheVolumeColumnOnManyChannels) {
    const std::vector<uint8_t> s3m = readBytes(pathOf("derelch!.s3m"));
    ASSERT_GT(s3m.size(), 0x60u);
    ASSERT_EQ(std::string(s3m.begin() + 0x2C, s3m.begin() + 0x30), "SCRM");
    EXPECT_EQ(littleWord(s3m, 0x2A), 2) << "samples should be flagged unsigned";
    // The 32 channel settings start at 0x40. Values below 16 are enabled sample channels; AdLib
    // voices and disabled or unused channels have higher values.
    const int enabled =
        static_cast<int>(std::count_if(s3m.begin() + 0x40, s3m.begin() + 0x60, [](uint8_t c) { return c < 16; }));
    EXPECT_GT(enabled, 4);

    const size_t orders = littleWord(s3m, 0x20), instruments = littleWord(s3m, 0x22), patterns = littleWord(s3m, 0x24);
    // Behind the 0x60-byte header come one byte per order, then two-byte instrument pointers, then
    // the pattern pointers. With 10 orders and 5 instruments these begin at 96 + 10 + 10 = 116.
    const size_t patternPointers = 0x60 + orders + 2 * instruments;
    std::vector<int> volumesSeen(65, 0);
    int volumeBytes = 0;
    for (size_t p = 0; p < patterns; ++p) {
        // Pointers count units of 16 bytes.
        size_t at = static_cast<size_t>(littleWord(s3m, patternPointers + 2 * p)) * 16;
        ASSERT_LT(at + 2, s3m.size());
        // The packed length includes its own two bytes, so it is added before at steps over them.
        const size_t end = at + littleWord(s3m, at);
        ASSERT_LE(end, s3m.size());
        at += 2;
        for (int row = 0; row < 64; ++row) {
            // A zero byte ends the row. Otherwise the flags say what follows: 0x20 note and
            // instrument, 0x40 volume, 0x80 effect and parameter. So 0x65 is channel 5 with three
            // more bytes. Reading through at() turns an overrun of the file into an exception,
            // which fails the test.
            for (uint8_t what = s3m.at(at++); what != 0; what = s3m.at(at++)) {
                if (what & 0x20) at += 2;
                if (what & 0x40) {
                    const uint8_t volume = s3m.at(at++);
                    // This bound also protects the index into volumesSeen, which has 65 elements.
                    ASSERT_LE(volume, 64);
                    ++volumeBytes;
                    volumesSeen[volume] = 1;
                }
                if (what & 0x80) at += 2;
            }
        }
        // Ending short of the packed length is accepted; only running past it fails.
        EXPECT_LE(at, end) << "pattern " << p << " runs past its packed length";
    }
    EXPECT_GT(volumeBytes, 0);
    // The elements are flags, so this counts distinct volumes, not how often each occurs.
    EXPECT_GE(std::count(volumesSeen.begin(), volumesSeen.end(), 1), 10) << "volumes should vary";
    for (size_t i = 0; i < instruments; ++i) {
        const size_t at = static_cast<size_t>(littleWord(s3m, 0x60 + orders + 2 * i)) * 16;
        ASSERT_LE(at + 80, s3m.size());
        EXPECT_EQ(s3m[at], 1) << "instrument " << i << " should be PCM";
        EXPECT_EQ(std::string(s3m.begin() + static_cast<std::ptrdiff_t>(at + 76),
                              s3m.begin() + static_cast<std::ptrdiff_t>(at + 80)),
                  "SCRS");
    }
}

bool isDosFileName(const std::string& name) {
    const size_t dot = name.find('.');
    // One to eight characters before the dot and one to three behind it. The npos test must
    // precede the subtractions, which are unsigned and would wrap.
    if (dot == 0 || dot == std::string::npos || dot > 8 || name.size() - dot - 1 < 1 || name.size() - dot - 1 > 3)
        return false;
    // Lower case is refused. The dot count is needed as well: "A.B.C" passes the length checks,
    // since "B.C" is three characters, and fails only here.
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return c == '.' || std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z') ||
                                  c == '_' || c == '-';
                       }) &&
           std::count(name.begin(), name.end(), '.') == 1;
}

TEST(DerelictS3m, EverySampleNamesTheDosFileItCameFrom) {
    const std::vector<uint8_t> s3m = readBytes(pathOf("derelch!.s3m"));
    ASSERT_GT(s3m.size(), 0x60u);
    const size_t orders = littleWord(s3m, 0x20), instruments = littleWord(s3m, 0x22);
    int withData = 0;
    for (size_t i = 0; i < instruments; ++i) {
        const size_t at = static_cast<size_t>(littleWord(s3m, 0x60 + orders + 2 * i)) * 16;
        ASSERT_LE(at + 80, s3m.size());
        const auto field = s3m.begin() + static_cast<std::ptrdiff_t>(at + 1);
        // The field is 12 bytes and a full 8.3 name leaves no room for a terminator; find then
        // returns its end and the whole field is taken.
        const std::string file(field, std::find(field, field + 12, 0));
        // The 32-bit length is two words, low word first.
        const uint32_t length = littleWord(s3m, at + 16) | static_cast<uint32_t>(littleWord(s3m, at + 18)) << 16;
        if (length == 0) {
            EXPECT_EQ(file, "") << "instrument " << i << " holds words, not a sample";
            continue;
        }
        ++withData;
        EXPECT_TRUE(isDosFileName(file)) << "instrument " << i << ": '" << file << "'";
    }
    EXPECT_GT(withData, 4);
}

class ModLayoutTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ModLayoutTest, HeaderPatternsAndSamplesAddUp) {
    const std::vector<uint8_t> mod = readBytes(pathOf(GetParam()));
    // The fixed header is 20 title bytes, 31 sample headers of 30, the song length, one more byte,
    // 128 orders and the four-byte tag: 1084 in all.
    ASSERT_GT(mod.size(), 1084u);
    EXPECT_EQ(std::string(mod.begin() + 1080, mod.begin() + 1084), "M.K.");
    EXPECT_EQ(mod[951], 127);
    const int songLength = mod[950];
    ASSERT_GE(songLength, 1);
    // The pattern count is not stored; it is the highest order entry plus one. All 128 entries are
    // searched, not just those within the song length.
    const int patterns = *std::max_element(mod.begin() + 952, mod.begin() + 1080) + 1;
    size_t sampleBytes = 0;
    for (int i = 0; i < 31; ++i) {
        const size_t header = 20 + 30 * static_cast<size_t>(i);
        // Lengths and loop points are in two-byte words, so they compare directly, while
        // sampleBytes doubles them.
        const size_t words = bigWord(mod, header + 22), loopStart = bigWord(mod, header + 26),
                     loopLength = bigWord(mod, header + 28);
        EXPECT_LE(mod[header + 25], 64) << "sample " << i + 1 << " volume";
        // A loop length of 0 or 1 means no loop, so its start is not checked.
        if (loopLength > 1) {
            EXPECT_LE(loopStart + loopLength, words) << "sample " << i + 1 << " loop";
        }
        sampleBytes += 2 * words;
    }
    // A pattern is 64 rows of 4 channels at 4 bytes, 1024 in all. Equality rules out both missing
    // sample data and trailing bytes.
    EXPECT_EQ(mod.size(), 1084 + static_cast<size_t>(patterns) * 1024 + sampleBytes);
}

// A one-shot sample (no loop) goes on playing its first word once it ends: that word must be silent.
TEST_P(ModLayoutTest, OneShotSamplesStartWithTwoZeroBytes) {
    const std::vector<uint8_t> mod = readBytes(pathOf(GetParam()));
    ASSERT_GT(mod.size(), 1084u);
    const int patterns = *std::max_element(mod.begin() + 952, mod.begin() + 1080) + 1;
    size_t data = 1084 + static_cast<size_t>(patterns) * 1024;
    int oneShots = 0;
    for (int i = 0; i < 31; ++i) {
        const size_t header = 20 + 30 * static_cast<size_t>(i);
        const size_t bytes = 2 * static_cast<size_t>(bigWord(mod, header + 22));
        if (bytes > 0 && bigWord(mod, header + 28) <= 1) {
            ++oneShots;
            ASSERT_LE(data + 2, mod.size());
            EXPECT_EQ(mod[data], 0) << "sample " << i + 1;
            EXPECT_EQ(mod[data + 1], 0) << "sample " << i + 1;
        }
        // Samples lie end to end in header order, so the offset must advance past looped ones too.
        data += bytes;
    }
    EXPECT_GT(oneShots, 0);
}

// Notes take their sample's own volume; a set-volume command is kept for the accents and ghosts.
TEST_P(ModLayoutTest, MostNotesPlayAtTheirSampleVolume) {
    const std::vector<uint8_t> mod = readBytes(pathOf(GetParam()));
    ASSERT_GT(mod.size(), 1084u);
    const int patterns = *std::max_element(mod.begin() + 952, mod.begin() + 1080) + 1;
    ASSERT_LE(1084 + static_cast<size_t>(patterns) * 1024, mod.size());
    int notes = 0, setVolume = 0;
    for (size_t at = 1084; at < 1084 + static_cast<size_t>(patterns) * 1024; at += 4) {
        // The period is 12 bits, the low nibble of the first byte and all of the second. Zero
        // means no note, so a volume command standing alone is not counted.
        if (((mod[at] & 0x0F) << 8 | mod[at + 1]) == 0) continue;
        ++notes;
        if ((mod[at + 2] & 0x0F) == 0xC) ++setVolume;
    }
    ASSERT_GT(notes, 0);
    // Strictly less than a third: of 100 notes at most 33 may set their volume.
    EXPECT_LT(setVolume * 3, notes) << setVolume << " of " << notes << " notes set their volume";
}

// Names within a suite must be unique. Any file not starting with 'i' is called Tilbury here, so a
// further file needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Mods, ModLayoutTest, ::testing::Values("i!hate!u.mod", "tilbury2.mod"),
                         [](const auto& test) { return std::string(test.param)[0] == 'i' ? "IHateU" : "Tilbury"; });

TEST(Composer, WritesIdenticalBytesEveryRun) {
    // A name of this process's own: other runs of the test on the machine use the same temporary folder.
    const std::filesystem::path base =
        std::filesystem::path(::testing::TempDir()) / ("compose_tunes_twice_" + std::to_string(::getpid()));
    // Process numbers are reused, so a folder from an earlier run may still be there.
    std::filesystem::remove_all(base);
    for (const char* run : {"first", "second"}) {
        // The quotes keep paths with spaces whole when the shell splits the command.
        const std::string command = std::string("\"") + COMPOSE_TUNES + "\" \"" + (base / run).string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const Tune& tune : kTunes) {
        const std::vector<uint8_t> first = readBytes(base / "first" / tune.file);
        // Without this, two missing files would both read as empty and compare equal.
        ASSERT_FALSE(first.empty()) << tune.file;
        EXPECT_EQ(first, readBytes(base / "second" / tune.file)) << tune.file;
        // The tune files must therefore be regenerated whenever the composer's output changes.
        EXPECT_EQ(first, readBytes(pathOf(tune.file))) << tune.file << " in the issue folder is stale";
    }
    std::filesystem::remove_all(base);
}

}  // namespace
