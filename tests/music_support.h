// What the sound kit's tests share: a scratch folder per test, the headless machine with virtual audio,
// running a kit call that ends the process, keys typed at virtual times, and reading back the WAV files the virtual
// output writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "file_conditions.h"
#include "hosts/headless/headless_host.h"
#include "music_fixtures.h"

namespace musictest {

// SDL scancode numbers of the keys the set-up reads.
enum HostKey : int {
    KeyUp = 82,
    KeyDown = 81,
    KeyReturn = 40,
    KeyEscape = 41,
    KeyBackspace = 42,
};
int digitKey(int digit);     // 0-9
int letterKey(char letter);  // a-z

// How a call that ended the process ended.
struct ProcessEnded {
    int exitCode;
    std::string output;  // what it wrote to standard output meanwhile
};

// Runs the call with standard output captured; the end it came to, or nothing when it returned.
std::optional<ProcessEnded> runToEnd(const std::function<void()>& call);

std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

using testing_support::FilePermissionsEnforced;
using testing_support::FileSizeLimit;

// Each test in a fresh scratch folder of its own, on a fresh headless machine whose audio is virtual and
// recorded to "out.wav", with the kit at its defaults. A watchdog closes the window at a far virtual time,
// so that a set-up left waiting for keys ends instead of hanging.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the audio output virtual again, with or without a recording and an output to open.
    void useAudio(bool outputAvailable, const std::string& wavPath = "out.wav");
    // Presses and releases each key in turn, a tenth of a second apart, from now on.
    void typeKeys(std::initializer_list<int> keys);
    // Runs the action at the virtual time of the next key typeKeys would schedule, and moves that time on.
    // The test fails at its end when an action never ran.
    void atNextStep(std::function<void()> action);
    // Lets the machine run for that many refreshes.
    void runFrames(int frames);

    hosts::HeadlessHost host;
    std::string folder;
    uint64_t nextKeyAtUs = 0;

private:
    std::string previousFolder_;
    int stepsDue_ = 0;
};

// The text of a screen row, and its attribute bytes.
std::string screenRow(int row);
std::vector<uint8_t> rowAttributes(int row);
// The row holding the text, -1 when none does.
int findRow(const std::string& text);

struct WavContents {
    std::string riff, wave, fmt, data;
    uint32_t riffSize = 0, fmtSize = 0, dataSize = 0;
    uint16_t formatTag = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0, byteRate = 0;
    std::vector<uint8_t> samples;
    size_t fileSize = 0;
};
WavContents readWav(const std::string& path);
// The largest distance of a sample from silence (0 for 16-bit, 128 for 8-bit).
int peakLevel(const WavContents& wav);
int peakLevel(const std::vector<uint8_t>& samples, int bits);

}  // namespace musictest
