// The page's entry: each run of the viewer, the first and every "read again", starts the machine and the
// viewer from their power-on state in the folder of the tunes. The page awaits the exit code.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/startup.h"
#include "core/viewer_state.h"
#include "hosts/web/web_host.h"
#include "platform/headless_host.h"

extern "C" EMSCRIPTEN_KEEPALIVE int diskmagRun() {
    if (::chdir("/issue") != 0) return 1;
    ::umask(022);  // the mask a login gives; emscripten's own, 0777, would make every new file unreadable
    platform::resetMachine();
    resetViewerState();
    const auto page = hosts::web::makeWebHost();
    platform::setHost(page.get());
    const int exitCode = core::processEntry();
    platform::setHost(nullptr);
    return exitCode;
}
