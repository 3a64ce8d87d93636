// Replays a script of timed input against the real viewer on the headless machine, taking pictures of
// the screen as the user would see them. One event a line, times in virtual milliseconds from the start:
//   <ms> press <key> | <ms> release <key> | <ms> move <x> <y> | <ms> button <left|right|middle> <down|up>
//   <ms> shot <name>.png | <ms> close
// Empty lines and lines starting with '#' are ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"

namespace replay {

struct Event {
    uint64_t atMs = 0;
    enum class Kind { Press, Release, Move, Button, Shot, Close } kind = Kind::Shot;
    int key = 0;  // host scancode, or the button number
    bool down = false;
    int x = 0, y = 0;
    std::string name;  // shot file name
};

struct Options {
    std::string outDir = ".";
    bool mouseDriver = true;
    bool audioOutput = true;  // false: the host has no audio output to open
    std::string wavPath;      // empty: the audio is not written
    // Every refresh from firstMs up to lastMs is written as outDir/frame-NNNNNN.png.
    std::optional<std::pair<uint64_t, uint64_t>> recordSpan;
    // The issue folder shown instead of the built-in issue, its tunes with it.
    std::optional<std::filesystem::path> issueDir;
};

// Throws std::runtime_error naming the line for a script it cannot read.
std::vector<Event> parseScript(const std::string& text);

inline constexpr int TimedOutExitCode = 124;
inline constexpr uint64_t GraceAfterScriptMs = 10'000;

// Puts the machine and the viewer back to their power-on state, brings in the issue folder when there is
// one, and puts the script on the machine's schedule, with the stop 10 virtual seconds after the script's
// last event. False when the folder is refused (its problems told on standard error).
bool prepare(platform::HeadlessHost& machine, const std::vector<Event>& script, const Options& options);
// Runs the viewer in the current folder on the machine; returns its exit code (124 when it was stopped).
int runViewer(platform::HeadlessHost& machine);
// Both, on a machine of its own; 2 when the issue folder is refused.
int run(const std::vector<Event>& script, const Options& options);

}  // namespace replay
