// Replays a script of timed input against the real viewer on the headless machine, taking pictures of
// the screen as the user would see them. One event a line, times in virtual milliseconds from the start:
//   <ms> press <key> | <ms> release <key> | <ms> move <x> <y> | <ms> button <left|right|middle> <down|up>
//   <ms> shot <name>.png | <ms> close
// Empty lines and lines starting with '#' are ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/console.h"
#include "hosts/frame.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/virtual_audio.h"
#include "interruption.h"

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
    // The video span, or else the record span, or else the whole run, as one video file with its sound;
    // empty: none.
    std::string videoPath;
    std::optional<int> videoScale;  // the video's size in whole multiples of 640 x 480, 1 when not given
    // The refreshes filmed, from the first that starts at videoFromMs to the last that starts by
    // videoToMs (none: to the end of the run); no pictures are written for it.
    std::optional<uint64_t> videoFromMs, videoToMs;
    int refreshesPerPicture = 1;    // 2: 30 pictures a second, the span's first refresh and every second one
    bool videoLetterboxed = false;  // the largest whole multiple in the middle of 1920 x 1080
    bool progress = false;          // the video's progress on standard error
    // What speech would say, one utterance a line with its virtual time; empty: not written.
    std::string speechPath;
    // The issue folder shown instead of the built-in issue, its tunes with it.
    std::optional<std::filesystem::path> issueDir;
};

// Why the video's options cannot go together, or with no video at all; none when they can.
std::optional<std::string> refusedVideoOptions(const Options& options);

// Throws std::runtime_error naming the line for a script it cannot read.
std::vector<Event> parseScript(const std::string& text);

inline constexpr int TimedOutExitCode = 124;
// A file of the runner's own (picture, recording, video) could not be written.
inline constexpr int FileFailedExitCode = 3;
inline constexpr uint64_t GraceAfterScriptMs = 10'000;

class OutputFiles;
class VideoRecorder;
class SpeechLog;

// One run of the viewer on a machine and everything it writes besides the viewer's own files.
class Session : hosts::AudioListener {
public:
    // Puts the machine and the viewer back to their power-on state, brings in the issue folder when there
    // is one (its problems told on standard error), and puts the script on the machine's schedule, with the
    // stop 10 virtual seconds after the script's last event; makes OUTDIR.
    Session(hosts::HeadlessHost& machine, const std::vector<Event>& script, const Options& options);
    ~Session() override;

    // Runs the viewer in the current folder to its end, then completes what it recorded. Returns the
    // viewer's exit code (124 when it was stopped), or 3 when a file could not be written; then the
    // files are named on standard error. 2, without running the viewer, when the issue folder is refused.
    // SIGINT, SIGTERM and SIGHUP end the viewer at its next refresh; the video, the WAV and the speech
    // log, unfinished, are removed and named, and the run ends with 128 and the signal's number.
    int run();

private:
    void refresh(uint64_t frame);
    void audioOpened(const hosts::AudioFormat& format, uint64_t atNs) override;
    void audioPlayed(const uint8_t* bytes, size_t frames) override;
    void writeSilentRecording();
    int interrupted();

    Interruption interruption_;  // from the start, so that a signal never finds a file without its removal
    hosts::HeadlessHost& machine_;
    Options options_;
    std::unique_ptr<OutputFiles> files_;
    std::unique_ptr<VideoRecorder> video_;
    std::unique_ptr<SpeechLog> speech_;
    std::optional<std::pair<uint64_t, uint64_t>> recordedFrames_;  // [first, end) of the record span
    uint64_t lastRefresh_ = 0;
    bool audioOpened_ = false;
    bool videoWritten_ = false;
    bool issueRefused_ = false;
    devices::PcConsole console_;  // scans out only the rows that changed
    hosts::Frame screen_;
    hosts::FrameRows screenRows_{screen_};
};

// A session on a machine of its own.
int run(const std::vector<Event>& script, const Options& options);

}  // namespace replay
