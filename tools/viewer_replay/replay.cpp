// The runner puts every event on the headless machine's schedule, then starts the process entry; the
// events happen at their virtual times inside whatever wait the viewer is in.
#include "replay.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "core/issue_folder.h"
#include "core/startup.h"
#include "devices/keyboard.h"
#include "devices/mouse.h"
#include "devices/process.h"
#include "devices/scanout.h"
#include "devices/vga.h"
#include "hosts/cups/cups_printing.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/key_names.h"
#include "hosts/headless/virtual_audio.h"
#include "hosts/media/wav_file.h"
#include "hosts/view_mirror.h"
#include "hosts/xmp/module_player.h"
#include "output_files.h"
#include "silence.h"
#include "speech_log.h"
#include "state/viewer_state.h"
#include "video_recorder.h"

namespace replay {

namespace {

// Parses a script into events and plays them to the viewer on a headless machine with virtual
// time. Session's constructor prepares everything: it schedules the events and a deadline,
// registers a frame observer and opens the outputs. Session::run then enters the viewer, and while
// that runs the session works through callbacks: scheduled events, refresh for each frame, and the
// audio notices. They share the file list, the video recorder and the last refresh number. Once
// the viewer has ended, run completes the outputs, or interrupted removes them.
[[noreturn]] void fail(int lineNumber, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + what);
}

int buttonNumber(const std::string& name) {
    if (name == "left") return 0;
    if (name == "right") return 1;
    if (name == "middle") return 2;
    return -1;
}

Event parseLine(const std::string& line, int lineNumber) {
    std::istringstream in(line);
    Event e;
    std::string verb;
    if (!(in >> e.atMs >> verb)) fail(lineNumber, "expected '<ms> <event>'");
    std::string rest;
    // Takes the remainder whole, so a picture name may contain spaces. With nothing after the verb
    // it stays empty, which suits "close" and is refused by the other events.
    std::getline(in >> std::ws, rest);
    if (verb == "press" || verb == "release") {
        e.kind = verb == "press" ? Event::Kind::Press : Event::Kind::Release;
        e.key = hosts::hostScancodeFromName(rest.c_str());
        if (e.key < 0) fail(lineNumber, "unknown key '" + rest + "'");
    } else if (verb == "move") {
        e.kind = Event::Kind::Move;
        std::istringstream xy(rest);
        if (!(xy >> e.x >> e.y)) fail(lineNumber, "expected 'move <x> <y>'");
    } else if (verb == "button") {
        e.kind = Event::Kind::Button;
        std::istringstream args(rest);
        std::string which, state;
        args >> which >> state;
        // For a button event, key holds the button number rather than a scancode.
        e.key = buttonNumber(which);
        if (e.key < 0 || (state != "down" && state != "up"))
            fail(lineNumber, "expected 'button <left|right|middle> <down|up>'");
        e.down = state == "down";
    } else if (verb == "shot") {
        e.kind = Event::Kind::Shot;
        e.name = rest;
        // Without a slash in its name the picture lands directly in the output folder.
        if (e.name.empty() || e.name.find('/') != std::string::npos) fail(lineNumber, "expected 'shot <name>.png'");
    } else if (verb == "close") {
        e.kind = Event::Kind::Close;
    } else {
        fail(lineNumber, "unknown event '" + verb + "'");
    }
    return e;
}

// The first refresh that starts at or after that moment.
uint64_t firstFrameFrom(uint64_t ns) {
    // Whole seconds and the remainder are multiplied separately so that the product of a long time
    // stays within 64 bits. The division rounds down, so the loop need only step upwards. At 60
    // refreshes a second, 1.5 s would give 60 + 30 = 90.
    uint64_t frame =
        ns / 1'000'000'000ull * hosts::RefreshHz + ns % 1'000'000'000ull * hosts::RefreshHz / 1'000'000'000ull;
    while (hosts::HeadlessHost::frameStartNs(frame) < ns) ++frame;
    return frame;
}

// The refreshes that start within the span, both ends' milliseconds included: [first, end).
std::pair<uint64_t, uint64_t> framesOf(const std::pair<uint64_t, uint64_t>& spanMs) {
    // The end is the first refresh from the following millisecond on, so a span of 100 to 100
    // covers starts from 100 ms up to, but not including, 101 ms.
    return {firstFrameFrom(spanMs.first * 1'000'000), firstFrameFrom((spanMs.second + 1) * 1'000'000)};
}

// The video's first and last refresh (none: to the end of the run).
std::pair<uint64_t, std::optional<uint64_t>> videoFrames(const Options& options) {
    // Either of the video's own limits overrides the recording span; a missing start means 0.
    if (options.videoFromMs || options.videoToMs) {
        const uint64_t first = firstFrameFrom(options.videoFromMs.value_or(0) * 1'000'000);
        if (!options.videoToMs) return {first, std::nullopt};
        return {first, firstFrameFrom((*options.videoToMs + 1) * 1'000'000) - 1};
    }
    if (!options.recordSpan) return {0, std::nullopt};
    const auto [first, end] = framesOf(*options.recordSpan);
    // framesOf gives an exclusive end while the recorder takes the last refresh itself: [6, 12)
    // becomes 6 to 11.
    return {first, end - 1};
}

hosts::Frame screen() {
    hosts::Frame frame;
    devices::scanOut(devices::vga(), frame);
    return frame;
}

}  // namespace

std::vector<Event> parseScript(const std::string& text) {
    std::vector<Event> events;
    std::istringstream in(text);
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const auto first = line.find_first_not_of(" \t\r");
        // Skipped lines are still counted, so the numbers in error messages match the script file.
        // A lone carriage return counts as blank.
        if (first == std::string::npos || line[first] == '#') continue;
        events.push_back(parseLine(line, lineNumber));
    }
    return events;
}

Session::Session(hosts::HeadlessHost& machine, const std::vector<Event>& script, const Options& options)
    : machine_(machine), options_(options), files_(std::make_unique<OutputFiles>(options.outDir)) {
    core::powerOn();
    devices::setMouseDriverPresent(options.mouseDriver);
    // Registers this session as the audio listener; the destructor takes it back.
    hosts::useVirtualAudio(machine, options.wavPath, options.audioOutput, this);
    hosts::usePrintBackend(&hosts::cupsPrinting());
    hosts::useMusicBackend(&hosts::xmpMusic());
    if (options.issueDir && !core::showIssueFolder(*options.issueDir)) {
        // A constructor has no result to return, so the refusal is kept for run(), which answers
        // 2. Nothing has been scheduled at this point.
        issueRefused_ = true;
        return;
    }

    uint64_t lastMs = 0;
    for (const Event& e : script) {
        // Script lines need not be in time order, so the end is the largest time, not that of the
        // last line.
        lastMs = std::max(lastMs, e.atMs);
        // The event is captured by value because the action runs later. The session itself is
        // captured by pointer and must stay in place while the machine runs. schedule takes
        // microseconds, hence the factor of 1000.
        machine.schedule(e.atMs * 1000, [this, e] {
            switch (e.kind) {
            case Event::Kind::Press:
            case Event::Kind::Release:
                devices::hostKeyEvent(e.key, e.kind == Event::Kind::Press);
                break;
            case Event::Kind::Move:
                devices::hostMouseMotion(e.x, e.y);
                break;
            case Event::Kind::Button:
                devices::hostMouseButton(e.key, e.down);
                break;
            case Event::Kind::Shot:
                // A shot scans the display out at the event's own moment, apart from the rows that
                // refresh collects.
                files_->writePicture(e.name, screen());
                break;
            case Event::Kind::Close:
                machine_.requestClose();
                break;
            }
        });
    }
    const uint64_t stopMs = lastMs + GraceAfterScriptMs;
    // A script that ends by closing the window is expected to end the run then.
    const bool endsClosed = std::any_of(script.begin(), script.end(), [lastMs](const Event& e) {
        return e.kind == Event::Kind::Close && e.atMs == lastMs;
    });
    // Ends a viewer that is still running when the grace time after the last event is over.
    machine.schedule(stopMs * 1000, [] { devices::endProcess(TimedOutExitCode); });
    machine.addFrameObserver([this](uint64_t frame) { refresh(frame); });

    if (!options.wavPath.empty()) {  // told now rather than as a failure of the sound device
        // Opening for writing creates the file or empties an old one, which shows before the run
        // whether the path is usable.
        std::FILE* wav = std::fopen(options.wavPath.c_str(), "wb");
        if (!wav) files_->failed(options.wavPath, errno);
        if (wav) std::fclose(wav);
    }
    if (!options.speechPath.empty()) {
        speech_ = std::make_unique<SpeechLog>(machine, options.speechPath);
        if (!speech_->opened()) files_->failed(options.speechPath, errno);
    }
    if (options.recordSpan) recordedFrames_ = framesOf(*options.recordSpan);
    if (!options.videoPath.empty()) {
        try {
            const auto [first, last] = videoFrames(options);
            const VideoSettings settings{options.videoPath, options.videoScale.value_or(1), options.videoLetterboxed,
                                         options.refreshesPerPicture, options.progress};
            // The last argument is the expected end of the run in nanoseconds. With a closing
            // event at 5000 ms it is 5000 * 1,000,000; otherwise the grace time is added.
            video_ = std::make_unique<VideoRecorder>(settings, first, last, (endsClosed ? lastMs : stopMs) * 1'000'000);
        } catch (const hosts::VideoError& error) {
            // Kept as a failure instead of leaving the constructor, so run() reports it and does
            // not start the viewer.
            files_->failed(error.what());
        }
    }
}

// The audio backend is reached through a global function and must not keep a pointer to a session
// that is gone.
Session::~Session() { hosts::virtualAudioBackend().setListener(nullptr); }

void Session::refresh(uint64_t frame) {
    // The signal handler only stores a number; this is where a running viewer is stopped for it.
    if (Interruption::signal() != 0) devices::endProcess(Interruption::exitCode());
    // writeSilentRecording takes the length of the run from this.
    lastRefresh_ = frame;
    const bool recorded = recordedFrames_ && frame >= recordedFrames_->first && frame < recordedFrames_->second;
    bool changed = false;
    // Asked at most once per refresh, and only when a picture or the video needs it; the same
    // screen then serves both.
    if (recorded || (video_ && video_->wants(frame))) changed = console_.takeChangedRows(screenRows_);
    if (recorded) {
        char name[32];
        // Six digits keep the names in frame order when sorted: refresh 42 becomes
        // frame-000042.png. Even a 20-digit number fits the 32 bytes.
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
        files_->writePicture(name, screen_);
    }
    if (video_) video_->refresh(frame, screen_, changed);
}

void Session::audioOpened(const hosts::AudioFormat& format, uint64_t atNs) {
    // Tells run() that the viewer opened sound output, so no silent recording is written over the
    // real one.
    audioOpened_ = true;
    if (video_) video_->audioOpened(format, atNs);
}

void Session::audioPlayed(const uint8_t* bytes, size_t frames) {
    if (video_) video_->audioPlayed(bytes, frames);
}

// A run without sound records silence all the same, in the format the output would have had, for as
// long as the recording of a sounding run would be.
void Session::writeSilentRecording() {
    const hosts::AudioFormat format{};
    hosts::WavFile wav;
    if (!wav.open(options_.wavPath, format)) {
        files_->failed(options_.wavPath, errno);
        return;
    }
    // The length is the number of audio frames due at the start of the last refresh seen.
    const uint64_t frames =
        hosts::VirtualAudio::framesDue(hosts::HeadlessHost::frameStartNs(lastRefresh_), format.rate);
    silence(format, frames, [&](const uint8_t* bytes, size_t count) {
        // silence counts in audio frames and append in bytes: at 4 bytes a frame, 512 frames are
        // 2048 bytes.
        wav.append(bytes, count * static_cast<size_t>(format.frameBytes()));
    });
    if (!wav.close()) files_->failed(options_.wavPath, errno);
}

int Session::run() {
    if (issueRefused_) return 2;
    if (files_->anyFailed()) {  // nothing would be recorded: the viewer is not run
        files_->report();
        return FileFailedExitCode;
    }
    // The host, and the mirror if there is one, are set before the viewer starts and cleared after
    // it, as both point to objects that end with this run.
    hosts::setHost(&machine_);
    if (speech_) hosts::useViewMirror(speech_.get());
    machine_.runActionsAtStart();
    const int exitCode = core::processEntry();
    // Sends out what the viewer printed before the runner writes its own messages to standard
    // error.
    std::fflush(stdout);
    if (speech_) hosts::useViewMirror(nullptr);
    hosts::setHost(nullptr);
    // Checked before any output is completed, so an interrupted run goes straight to removing
    // them.
    if (Interruption::signal() != 0) return interrupted();

    if (speech_ && !speech_->close()) files_->failed(options_.speechPath, errno);
    if (!options_.wavPath.empty() && !audioOpened_) writeSilentRecording();
    if (video_) {
        try {
            video_->finish();
            // Lets interrupted() know that a finished file now stands at the video's path.
            videoWritten_ = true;
        } catch (const hosts::VideoError& error) {
            // Put in front because report() prints only the first few failures in full.
            files_->failedFirst(error.what());
        }
    }
    // Catches a signal that arrived while the outputs were being completed.
    if (Interruption::signal() != 0) return interrupted();
    // The viewer's own exit code is passed on only if every file was written; otherwise
    // FileFailedExitCode replaces it.
    if (!files_->anyFailed()) return exitCode;
    files_->report();
    return FileFailedExitCode;
}

// What the run was writing is removed, a finished video too when the signal came as it was completed, so
// that an interrupted run never leaves a video, a recording or a speech log cut short.
int Session::interrupted() {
    std::vector<std::string> removed;
    // The result is ignored because the log is deleted below.
    if (speech_) speech_->close();
    if (video_) {
        video_.reset();  // its temporary file goes with it
        // Without a finished video from this run, a file already at that path is left alone.
        if (videoWritten_) std::remove(options_.videoPath.c_str());
        removed.push_back(options_.videoPath);
    }
    // Pictures already written are not in this list and stay in the output folder.
    for (const std::string& path : {options_.wavPath, options_.speechPath}) {
        if (path.empty()) continue;
        std::remove(path.c_str());
        removed.push_back(path);
    }
    std::string told = std::string("viewer-replay: stopped by ") + Interruption::name();
    // Two files read ": a.wav and b.txt were not written"; with none, the message ends after the
    // signal's name.
    for (size_t i = 0; i < removed.size(); ++i) told += (i == 0 ? ": " : " and ") + removed[i];
    if (!removed.empty()) told += removed.size() == 1 ? " was not written" : " were not written";
    std::fprintf(stderr, "%s\n", told.c_str());
    return Interruption::exitCode();
}

int run(const std::vector<Event>& script, const Options& options) {
    // Declared before the session, which holds a reference to it, so that it is destroyed after
    // it.
    hosts::HeadlessHost machine;
    Session session(machine, script, options);
    return session.run();
}

}  // namespace replay
