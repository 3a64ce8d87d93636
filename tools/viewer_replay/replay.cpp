// The runner puts every event on the headless machine's schedule, then starts the process entry; the
// events happen at their virtual times inside whatever wait the viewer is in.
#include "replay.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "core/issue_folder.h"
#include "core/tunes.h"
#include "core/startup.h"
#include "devices/console.h"
#include "devices/keyboard.h"
#include "devices/mouse.h"
#include "devices/process.h"
#include "devices/scanout.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/key_names.h"
#include "hosts/headless/virtual_audio.h"
#include "state/viewer_state.h"

namespace replay {

namespace {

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
    std::getline(in >> std::ws, rest);
    if (verb == "press" || verb == "release") {
        e.kind = verb == "press" ? Event::Kind::Press : Event::Kind::Release;
        e.key = platform::hostScancodeFromName(rest.c_str());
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
        e.key = buttonNumber(which);
        if (e.key < 0 || (state != "down" && state != "up")) fail(lineNumber, "expected 'button <left|right|middle> <down|up>'");
        e.down = state == "down";
    } else if (verb == "shot") {
        e.kind = Event::Kind::Shot;
        e.name = rest;
        if (e.name.empty() || e.name.find('/') != std::string::npos) fail(lineNumber, "expected 'shot <name>.png'");
    } else if (verb == "close") {
        e.kind = Event::Kind::Close;
    } else {
        fail(lineNumber, "unknown event '" + verb + "'");
    }
    return e;
}

void writeShot(const std::string& path) {
    if (!platform::writeScreenshot(path)) std::fprintf(stderr, "viewer-replay: cannot write %s\n", path.c_str());
}

}  // namespace

std::vector<Event> parseScript(const std::string& text) {
    std::vector<Event> events;
    std::istringstream in(text);
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        events.push_back(parseLine(line, lineNumber));
    }
    return events;
}

bool prepare(platform::HeadlessHost& machine, const std::vector<Event>& script, const Options& options) {
    platform::resetMachine();
    platform::setMouseDriverPresent(options.mouseDriver);
    platform::useVirtualAudio(machine, options.wavPath, options.audioOutput);
    resetViewerState();
    music::setTuneFolder("");
    if (options.issueDir && !core::showIssueFolder(*options.issueDir)) return false;

    const std::string outDir = options.outDir;
    uint64_t lastMs = 0;
    for (const Event& e : script) {
        lastMs = std::max(lastMs, e.atMs);
        machine.schedule(e.atMs * 1000, [&machine, e, outDir] {
            switch (e.kind) {
            case Event::Kind::Press:
            case Event::Kind::Release:
                platform::hostKeyEvent(e.key, e.kind == Event::Kind::Press);
                break;
            case Event::Kind::Move:
                platform::hostMouseMotion(e.x, e.y);
                break;
            case Event::Kind::Button:
                platform::hostMouseButton(e.key, e.down);
                break;
            case Event::Kind::Shot:
                writeShot(outDir + "/" + e.name);
                break;
            case Event::Kind::Close:
                machine.requestClose();
                break;
            }
        });
    }
    machine.schedule((lastMs + GraceAfterScriptMs) * 1000, [] { platform::endProcess(TimedOutExitCode); });
    if (options.recordSpan) {
        const auto [firstMs, endMs] = *options.recordSpan;
        machine.addFrameObserver([&machine, outDir, firstMs, endMs](uint64_t frame) {
            const uint64_t ms = machine.nowMicroseconds() / 1000;
            if (ms < firstMs || ms > endMs) return;
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(frame));
            writeShot(outDir + name);
        });
    }
    return true;
}

int runViewer(platform::HeadlessHost& machine) {
    platform::setHost(&machine);
    const int exitCode = core::processEntry();
    std::fflush(stdout);
    platform::setHost(nullptr);
    return exitCode;
}

int run(const std::vector<Event>& script, const Options& options) {
    platform::HeadlessHost machine;
    if (!prepare(machine, script, options)) return 2;
    return runViewer(machine);
}

}  // namespace replay
