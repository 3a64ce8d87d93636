// The shared test machinery of the sound kit.
#include "music_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "devices/audio_output.h"
#include "devices/console.h"
#include "devices/keyboard.h"
#include "devices/process.h"
#include "devices/vga.h"
#include "hosts/headless/virtual_audio.h"
#include "hosts/host.h"
#include "hosts/xmp/module_player.h"
#include "soundkit/sound_kit.h"

namespace musictest {

namespace {

// Runs sound kit calls on a headless host inside a scratch folder and gives tests the means to
// inspect what came out: captured standard output, screen cells and the bytes of a WAV file. SetUp
// installs the fixture's host and backends for the whole process, and TearDown detaches them
// again. Typed keys and scheduled actions share one clock, nextKeyAtUs, so they play out in the
// order the test asked for them. runToEnd turns a thrown devices::ProcessEnd into an exit code
// with its output, while readWav copies header fields without judging them.
uint16_t get16le(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t get32le(const std::vector<uint8_t>& b, size_t at) {
    return get16le(b, at) | uint32_t{get16le(b, at + 2)} << 16;
}

// Standard output sent to a pipe for as long as one lives: a pipe, so that a file size limit that a test
// sets does not cut the kit's line short. The kit's lines stay far below the pipe's capacity.
class CapturedOutput {
public:
    CapturedOutput() {
        // Text still in the stdio buffer belongs to whoever wrote it before the capture, so it
        // goes to the old destination first.
        std::fflush(stdout);
        int ends[2];
        if (pipe(ends) != 0) return;
        readEnd_ = ends[0];
        saved_ = dup(STDOUT_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        // With this copy closed, standard output is the pipe's one write end here, so read() can
        // reach end of file once restore() points standard output elsewhere.
        close(ends[1]);
    }
    ~CapturedOutput() {
        restore();
        if (readEnd_ >= 0) close(readEnd_);
    }
    std::string text() {
        // Restoring comes before reading: while standard output still held the write end, read()
        // would block after the last byte. If the pipe could not be made, the read fails at once
        // and the text is empty.
        restore();
        std::string out;
        char block[4096];
        for (ssize_t got; (got = read(readEnd_, block, sizeof block)) > 0;) out.append(block, static_cast<size_t>(got));
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        // Marks the work as done, so the destructor's call after text() does nothing.
        saved_ = -1;
    }
    int readEnd_ = -1;
    int saved_ = -1;
};

}  // namespace

// Scancodes run 1 to 9 and then 0: digit 5 gives 34, 9 gives 38 and 0 comes last with 39.
int digitKey(int digit) { return digit == 0 ? 39 : 29 + digit; }
int letterKey(char letter) { return 4 + (letter - 'a'); }

std::optional<ProcessEnded> runToEnd(const std::function<void()>& call) {
    CapturedOutput captured;
    std::optional<int> exitCode;
    try {
        call();
    } catch (const devices::ProcessEnd& end) {
        exitCode = end.exitCode;
    }
    const std::string output = captured.text();
    if (!exitCode) return std::nullopt;
    return ProcessEnded{*exitCode, output};
}

// A file that cannot be opened reads as an empty vector, just like an empty file.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void KitTest::SetUp() {
    previousFolder_ = std::filesystem::current_path().string();
    // mkdtemp writes the unique suffix over the X's, so the name must be a writable array.
    char name[] = "/tmp/music-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    std::filesystem::current_path(folder);
    hosts::setHost(&host);
    devices::resetMachine();
    useAudio(true);
    hosts::useMusicBackend(&hosts::xmpMusic());
    soundkit::soundSetDefaults();
    nextKeyAtUs = host.nowMicroseconds();
    host.schedule(600'000'000, [this] { host.requestClose(); });
}

void KitTest::TearDown() {
    EXPECT_EQ(stepsDue_, 0) << "actions that never ran: the test ended before their moment";
    // The kit is reset while host and backends are still installed; only then are they detached,
    // as the host dies with the fixture.
    soundkit::soundSetDefaults();  // closes whatever a test left open
    hosts::useMusicBackend(nullptr);
    hosts::useAudioBackend(nullptr);
    hosts::setHost(nullptr);
    std::filesystem::current_path(previousFolder_);
    std::error_code error;
    // A test may have taken the folder's permissions away, which would stop the removal. Errors go
    // into a code that is ignored, so cleaning up cannot fail a test.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(folder, error);
}

void KitTest::useAudio(bool outputAvailable, const std::string& wavPath) {
    hosts::useVirtualAudio(host, wavPath, outputAvailable);
}

void KitTest::typeKeys(std::initializer_list<int> keys) {
    for (const int key : keys) {
        nextKeyAtUs += 100'000;
        host.schedule(nextKeyAtUs, [key] {
            devices::hostKeyEvent(key, true);
            devices::hostKeyEvent(key, false);
        });
    }
}

void KitTest::atNextStep(std::function<void()> action) {
    nextKeyAtUs += 100'000;
    ++stepsDue_;
    host.schedule(nextKeyAtUs, [this, action = std::move(action)] {
        // Counted down before the action runs, so an action that throws still counts as having
        // run.
        --stepsDue_;
        action();
    });
}

void KitTest::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) host.waitRetrace();
}

std::string screenRow(int row) {
    std::string text;
    // A cell keeps its character in the low byte and its attribute in the high byte, which
    // rowAttributes reads.
    for (int c = 0; c < devices::TextColumns; ++c)
        text.push_back(static_cast<char>(devices::vga().textCell(c, row) & 0xFF));
    return text;
}

std::vector<uint8_t> rowAttributes(int row) {
    std::vector<uint8_t> attributes;
    for (int c = 0; c < devices::TextColumns; ++c)
        attributes.push_back(static_cast<uint8_t>(devices::vga().textCell(c, row) >> 8));
    return attributes;
}

int findRow(const std::string& text) {
    for (int r = 0; r < devices::TextRows; ++r)
        if (screenRow(r).find(text) != std::string::npos) return r;
    return -1;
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
    // The header may promise more than the file holds: 1000 bytes with a dataSize of 5000 give 956
    // bytes of samples.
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
        // The cast to int16_t brings back the sign, and an odd last byte is left out. Every bit
        // depth other than 8 is read this way.
        for (size_t i = 0; i + 1 < samples.size(); i += 2)
            peak = std::max(peak, std::abs(int{static_cast<int16_t>(samples[i] | samples[i + 1] << 8)}));
    }
    return peak;
}

}  // namespace musictest
