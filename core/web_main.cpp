// The viewer in a web page, with Web Audio and the mirror of its view for assistive tools. Each run, the first and
// every "read again", starts the machine and the viewer from their power-on state; the page awaits the exit code.
#include <emscripten.h>

#include "core/startup.h"
#include "devices/console.h"
#include "hosts/host.h"
#include "hosts/view_mirror.h"
#include "hosts/web/page_mirror.h"
#include "hosts/web/web_audio.h"
#include "hosts/web/web_host.h"
#include "state/viewer_state.h"

extern "C" EMSCRIPTEN_KEEPALIVE int diskmagRun() {
    platform::resetMachine();
    resetViewerState();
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
