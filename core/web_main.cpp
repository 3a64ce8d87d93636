// The viewer in a web page, with Web Audio and the mirror of its view for assistive tools. Each run, the first and
// every "read again", starts the machine and the viewer from their power-on state; the page awaits the exit code.
#include <emscripten.h>

#include "core/issue_folder.h"
#include "core/startup.h"
#include "core/tunes.h"
#include "devices/console.h"
#include "hosts/host.h"
#include "hosts/view_mirror.h"
#include "hosts/web/page_mirror.h"
#include "hosts/web/web_audio.h"
#include "hosts/web/web_host.h"
#include "state/viewer_state.h"

// `folder`: the issue folder the page has put into its file system, as --issue takes one; empty for the
// built-in issue. A folder that breaks a rule has its problems told and gets 2, as on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE int diskmagRun(const char* folder) {
    platform::resetMachine();
    resetViewerState();
    music::setTuneFolder("");
    if (*folder != '\0' && !core::showIssueFolder(folder)) return 2;
    platform::PcConsole console;
    const auto page = platform::makeWebHost(console);
    platform::setHost(page.get());
    platform::useAudioBackend(&platform::webAudioBackend());
    const auto mirror = platform::makePageMirror();
    platform::useViewMirror(mirror.get());
    const int exitCode = core::processEntry();
    platform::useViewMirror(nullptr);
    platform::useAudioBackend(nullptr);
    platform::setHost(nullptr);
    return exitCode;
}
