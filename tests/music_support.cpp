// The shared test machinery of the sound kit.
#include "music_support.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "music/sound_kit.h"
#include "platform/audio_output.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/vga.h"

namespace musictest {

namespace {

void put16le(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32le(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16le(b, at, v & 0xFFFF);
    put16le(b, at + 2, v >> 16);
}
void put16be(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
uint16_t get16le(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t get32le(const std::vector<uint8_t>& b, size_t at) { return get16le(b, at) | uint32_t{get16le(b, at + 2)} << 16; }
size_t paragraphAfter(size_t at) { return (at + 15) / 16 * 16; }

// Standard output sent to a file for as long as one lives.
class CapturedOutput {
public:
    CapturedOutput() {
        std::fflush(stdout);
        char name[] = "/tmp/music-stdout-XXXXXX";
        file_ = mkstemp(name);
        unlink(name);
        saved_ = dup(STDOUT_FILENO);
        dup2(file_, STDOUT_FILENO);
    }
    ~CapturedOutput() {
        restore();
        close(file_);
    }
    std::string text() {
        restore();
        std::string out;
        char block[4096];
        lseek(file_, 0, SEEK_SET);
        for (ssize_t got; (got = read(file_, block, sizeof block)) > 0;) out.append(block, static_cast<size_t>(got));
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int file_ = -1;
    int saved_ = -1;
};

constexpr uint32_t OverrideCapabilities = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER;

bool setEffectiveCapabilities(bool withOverride) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    if (withOverride)
        data[0].effective |= data[0].permitted & OverrideCapabilities;
    else
        data[0].effective &= ~OverrideCapabilities;
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

int digitKey(int digit) { return digit == 0 ? 39 : 29 + digit; }
int letterKey(char letter) { return 4 + (letter - 'a'); }

std::optional<ProcessEnded> runToEnd(const std::function<void()>& call) {
    CapturedOutput captured;
    std::optional<int> exitCode;
    try {
        call();
    } catch (const platform::ProcessEnd& end) {
        exitCode = end.exitCode;
    }
    const std::string output = captured.text();
    if (!exitCode) return std::nullopt;
    return ProcessEnded{*exitCode, output};
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

FilePermissionsEnforced::FilePermissionsEnforced() { dropped_ = setEffectiveCapabilities(false); }
FilePermissionsEnforced::~FilePermissionsEnforced() {
    if (dropped_) setEffectiveCapabilities(true);
}

void KitTest::SetUp() {
    previousFolder_ = std::filesystem::current_path().string();
    char name[] = "/tmp/music-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    std::filesystem::current_path(folder);
    platform::setHost(&host);
    platform::resetMachine();
    useAudio(true);
    music::soundSetDefaults();
    nextKeyAtUs = host.nowMicroseconds();
    host.schedule(600'000'000, [this] { host.requestClose(); });
}

void KitTest::TearDown() {
    music::soundSetDefaults();  // closes whatever a test left open
    platform::useSdlAudio();
    platform::setHost(nullptr);
    std::filesystem::current_path(previousFolder_);
    std::error_code error;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(folder, error);
}

void KitTest::useAudio(bool outputAvailable, const std::string& wavPath) {
    platform::useVirtualAudio(host, wavPath, outputAvailable);
}

void KitTest::typeKeys(std::initializer_list<int> keys) {
    for (const int key : keys) {
        nextKeyAtUs += 100'000;
        host.schedule(nextKeyAtUs, [key] {
            platform::hostKeyEvent(key, true);
            platform::hostKeyEvent(key, false);
        });
    }
}

void KitTest::atNextStep(std::function<void()> action) {
    nextKeyAtUs += 100'000;
    host.schedule(nextKeyAtUs, std::move(action));
}

void KitTest::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) host.waitRetrace();
}

std::string screenRow(int row) {
    std::string text;
    for (int c = 0; c < platform::TextColumns; ++c) text.push_back(static_cast<char>(platform::vga().textCell(c, row) & 0xFF));
    return text;
}

std::vector<uint8_t> rowAttributes(int row) {
    std::vector<uint8_t> attributes;
    for (int c = 0; c < platform::TextColumns; ++c) attributes.push_back(static_cast<uint8_t>(platform::vga().textCell(c, row) >> 8));
    return attributes;
}

int findRow(const std::string& text) {
    for (int r = 0; r < platform::TextRows; ++r)
        if (screenRow(r).find(text) != std::string::npos) return r;
    return -1;
}

std::vector<uint8_t> makeMod(const ModShape& shape) {
    const size_t patternBytes = 64 * static_cast<size_t>(shape.channels) * 4;
    const size_t sampleBytes = size_t{shape.sampleWords} * 2;
    std::vector<uint8_t> b(ModHeaderBytes + shape.patterns * patternBytes + sampleBytes, 0);
    std::copy_n("square test", 11, b.begin());
    const size_t sample = 20;
    std::copy_n("square", 6, b.begin() + sample);
    put16be(b, sample + 22, shape.sampleWords);
    b[sample + 25] = 64;                              // volume
    put16be(b, sample + 28, shape.sampleWords);       // loop the whole sample
    for (int i = 1; i < 31; ++i) put16be(b, 20 + i * 30 + 28, 1);
    b[950] = static_cast<uint8_t>(shape.patterns);
    b[951] = 127;
    for (int i = 0; i < shape.patterns; ++i) b[952 + i] = static_cast<uint8_t>(i);
    std::copy_n(shape.tag.begin(), 4, b.begin() + 1080);
    // Row 0, channel 0 of every pattern: sample 1 at period 428.
    for (int p = 0; p < shape.patterns; ++p) {
        const size_t cell = ModHeaderBytes + p * patternBytes;
        b[cell] = 428 >> 8;
        b[cell + 1] = 428 & 0xFF;
        b[cell + 2] = 1 << 4;
    }
    const size_t data = ModHeaderBytes + shape.patterns * patternBytes;
    for (size_t i = 0; i < sampleBytes; ++i) b[data + i] = static_cast<uint8_t>((i / 8) % 2 ? 64 : -64);
    return b;
}

S3mModule makeS3m(const S3mShape& shape) {
    S3mModule m{};
    const size_t orders = 2;
    m.headerEnd = 96 + orders + 2 + 2 + (shape.panTable ? 32 : 0);
    const size_t channelsOfData = shape.sampleFlags & 2 ? 2 : 1;
    const size_t bytesPerValue = shape.sampleFlags & 4 ? 2 : 1;
    m.sampleBytes = shape.sampleFrames * channelsOfData * bytesPerValue;
    m.patternBytes = 2 + 4 + 63;
    size_t at = m.headerEnd;
    for (const S3mBlock block : shape.layout) {
        at = paragraphAfter(at);
        switch (block) {
        case S3mBlock::Instrument: m.instrumentAt = at; at += 80; break;
        case S3mBlock::Pattern: m.patternAt = at; at += m.patternBytes; break;
        case S3mBlock::Sample: m.sampleAt = at; at += m.sampleBytes; break;
        }
    }
    std::vector<uint8_t>& b = m.bytes;
    b.assign(at, 0);
    std::copy_n("square test", 11, b.begin());
    b[28] = 0x1A;
    b[29] = 16;
    put16le(b, 32, orders);
    put16le(b, 34, 1);
    put16le(b, 36, 1);
    put16le(b, 40, 0x1320);
    put16le(b, 42, 2);  // unsigned samples
    std::copy_n("SCRM", 4, b.begin() + 44);
    b[48] = 64;
    b[49] = 6;
    b[50] = 125;
    b[51] = 0x80 | 48;
    b[53] = shape.panTable ? 252 : 0;
    for (int c = 0; c < 32; ++c) b[64 + c] = c == 0 ? 0 : c == 1 ? 8 : 255;
    b[96] = 0;
    b[97] = 255;
    put16le(b, 98, static_cast<uint32_t>(m.instrumentAt / 16));
    put16le(b, 100, static_cast<uint32_t>(m.patternAt / 16));
    if (shape.panTable)
        for (int c = 0; c < 32; ++c) b[102 + c] = static_cast<uint8_t>(0x20 | (c == 1 ? 12 : 3));

    const size_t ins = m.instrumentAt;
    b[ins] = 1;
    std::copy_n("square.smp", 10, b.begin() + ins + 1);
    const size_t paragraph = m.sampleAt / 16;
    b[ins + 13] = static_cast<uint8_t>(paragraph >> 16);
    put16le(b, ins + 14, paragraph & 0xFFFF);
    put32le(b, ins + 16, shape.sampleFrames);
    put32le(b, ins + 20, 0);
    put32le(b, ins + 24, shape.sampleFrames);
    b[ins + 28] = 64;
    b[ins + 31] = shape.sampleFlags;
    put32le(b, ins + 32, 8363);
    std::copy_n("square", 6, b.begin() + ins + 48);
    std::copy_n("SCRS", 4, b.begin() + ins + 76);

    const size_t pat = m.patternAt;
    put16le(b, pat, static_cast<uint32_t>(m.patternBytes));
    b[pat + 2] = 0x20;  // channel 0: note and instrument
    b[pat + 3] = 0x40;  // C-4
    b[pat + 4] = 1;
    // The end-of-row bytes of all 64 rows are the zeros already there.

    for (size_t i = 0; i < m.sampleBytes / bytesPerValue; ++i) {
        const bool high = (i / 8) % 2;
        if (bytesPerValue == 1)
            b[m.sampleAt + i] = high ? 192 : 64;
        else
            put16le(b, m.sampleAt + 2 * i, high ? 49152 : 16384);
    }
    return m;
}

WavContents readWav(const std::string& path) {
    const std::vector<uint8_t> b = readFile(path);
    WavContents w;
    w.fileSize = b.size();
    if (b.size() < 44) return w;
    w.riff.assign(b.begin(), b.begin() + 4);
    w.riffSize = get32le(b, 4);
    w.wave.assign(b.begin() + 8, b.begin() + 12);
    w.fmt.assign(b.begin() + 12, b.begin() + 16);
    w.fmtSize = get32le(b, 16);
    w.formatTag = get16le(b, 20);
    w.channels = get16le(b, 22);
    w.rate = get32le(b, 24);
    w.byteRate = get32le(b, 28);
    w.blockAlign = get16le(b, 32);
    w.bits = get16le(b, 34);
    w.data.assign(b.begin() + 36, b.begin() + 40);
    w.dataSize = get32le(b, 40);
    const size_t end = std::min(b.size(), size_t{44} + w.dataSize);
    w.samples.assign(b.begin() + 44, b.begin() + static_cast<std::ptrdiff_t>(end));
    return w;
}

int peakLevel(const WavContents& wav) { return peakLevel(wav.samples, wav.bits); }

int peakLevel(const std::vector<uint8_t>& samples, int bits) {
    int peak = 0;
    if (bits == 8) {
        for (const uint8_t s : samples) peak = std::max(peak, std::abs(int{s} - 128));
    } else {
        for (size_t i = 0; i + 1 < samples.size(); i += 2)
            peak = std::max(peak, std::abs(int{static_cast<int16_t>(samples[i] | samples[i + 1] << 8)}));
    }
    return peak;
}

}  // namespace musictest
