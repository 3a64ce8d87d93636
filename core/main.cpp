// The viewer in a window of its own, with SDL2 audio. Everything about an issue folder is settled before the window
// opens or a sound is made.
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <string>

#include "core/command_line.h"
#include "core/issue_folder.h"
#include "core/issue_reload.h"
#include "core/publish.h"
#include "core/startup.h"
#include "devices/console.h"
#include "hosts/cups/cups_printing.h"
#include "hosts/host.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/speechd/speech.h"
#include "hosts/view_mirror.h"
#include "hosts/xmp/module_player.h"

int main(int argc, char** argv) {
    core::CommandLine line;
    if (const auto exitCode = core::parseCommandLine(argc, argv, line)) return *exitCode;
    core::powerOn();
    hosts::usePrintBackend(&hosts::cupsPrinting());
    hosts::useMusicBackend(&hosts::xmpMusic());  // --check and --publish check the tunes with it
    if (line.checkDir) {
        const int checked = core::checkIssueFolder(*line.checkDir);
        return core::outputWritten() ? checked : 1;
    }
    if (line.exportDir) return core::exportIssue(line.issueDir, *line.exportDir);
    if (line.publishTo)
        return core::publishIssue(line.issueDir, *line.publishTo, line.pageDir.value_or(core::installedPage()));
    if (line.issueDir && !core::showIssueFolder(*line.issueDir)) return 2;
    try {
        if (line.watch) core::watchIssueFolder(*line.issueDir);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "diskmag: %s\n", error.what());
        return 2;
    }

    // The desktop's screen-reader setting takes a process of its own to read: it is asked while the window opens.
    std::future<bool> screenReader;
    if (!line.speak) screenReader = std::async(std::launch::async, hosts::desktopScreenReaderOn);
    devices::PcConsole console;
    std::unique_ptr<hosts::Host> window;
    try {
        window = hosts::makeSdlHost(console, {line.fullscreen, line.scale});
    } catch (const hosts::NoDisplay& error) {  // before the sound kit writes anything
        std::fprintf(stderr, "diskmag: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "diskmag: cannot open a window: %s\n", error.what());
        return 1;
    }
    std::unique_ptr<hosts::ViewMirror> speech;
    if (line.speak || screenReader.get()) {
        std::string why;
        speech = hosts::openSpeech(why);
        if (!speech) std::fprintf(stderr, "diskmag: no speech: %s\n", why.c_str());
    }
    hosts::setHost(window.get());
    hosts::useSdlAudio();
    hosts::useViewMirror(speech.get());
    const int exitCode = core::processEntry();
    core::stopWatchingIssueFolder();  // its thread wakes the window
    hosts::useViewMirror(nullptr);
    hosts::useMusicBackend(nullptr);
    hosts::usePrintBackend(nullptr);
    hosts::useAudioBackend(nullptr);
    hosts::setHost(nullptr);
    return exitCode;
}
