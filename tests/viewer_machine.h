// Test support: the real viewer on the headless machine, in a scratch folder of its own that holds the
// tunes and a "midas.cfg" for no sound, driven by a replay script, with pictures kept in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "devices/scanout.h"
#include "hosts/headless/headless_host.h"
#include "replay.h"
#include "state/palette_types.h"

namespace testing_support {

// A fresh folder, made the current one for the test's lifetime.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Writes the seven configuration values as "midas.cfg" would hold them.
void writeSoundConfig(const std::array<int16_t, 7>& values);
// The folder as the viewer expects it: the three tunes and a configuration for "No Sound".
void prepareIssueFolder();

class ViewerMachine {
public:
    ViewerMachine();

    void script(const std::string& text) { script_ += text + "\n"; }
    void withoutMouse() { options_.mouseDriver = false; }
    void recordAudio(const std::string& wavPath) { options_.wavPath = wavPath; }
    void showIssue(const std::filesystem::path& folder) { options_.issueDir = folder; }
    // Keeps the screen as the user sees it at that moment.
    void capture(uint64_t ms, const std::string& name);
    // Runs a check inside the run, at that virtual time; run() fails the test when the viewer ended before
    // the check's moment, so that no check passes by never running.
    void at(uint64_t ms, std::function<void()> action);
    int run();

    const hosts::Frame& frame(const std::string& name) const { return frames_.at(name); }
    const std::filesystem::path& folder() const { return folder_.path(); }

    hosts::HeadlessHost machine;

private:
    ScratchFolder folder_;
    std::string script_;
    replay::Options options_;
    std::map<std::string, hosts::Frame> frames_;
    std::map<uint64_t, int> checksDue_;  // checks not run yet, by their moment in ms
};

// For tests that call the viewer's routines directly: the machine and the viewer at power-on, with the
// headless machine installed as the host, and the directory prepared as start-up prepares it.
class HeadlessViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    hosts::HeadlessHost machine;
};

uint32_t pixel(const hosts::Frame& frame, int x, int y);
// The colour a palette gives an index, as the scan-out shows it.
uint32_t paletteColour(const display::DacPalette& palette, int index);

}  // namespace testing_support
