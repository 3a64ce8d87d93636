// The viewer in a web page, with Web Audio and the mirror of its view for assistive tools. Each run, the first and
// every "read again", starts the machine and the viewer from their power-on state; the page awaits the exit code.
#include "core/startup.h"
#include "devices/console.h"
#include "hosts/host.h"
#include "hosts/view_mirror.h"
#include "hosts/web/page_entry.h"
#include "hosts/web/page_mirror.h"
#include "hosts/web/page_printing.h"
#include "hosts/web/web_audio.h"
#include "hosts/web/web_host.h"
#include "hosts/xmp/module_player.h"

PAGE_ENTRY int diskmagRun() {
    core::powerOn();
    platform::PcConsole console;
    const auto page = platform::makeWebHost(console);
    platform::setHost(page.get());
    platform::useAudioBackend(&platform::webAudioBackend());
    platform::usePrintBackend(&platform::pagePrinting());
    platform::useMusicBackend(&platform::xmpMusic());
    const auto mirror = platform::makePageMirror();
    platform::useViewMirror(mirror.get());
    const int exitCode = core::processEntry();
    platform::useViewMirror(nullptr);
    platform::useMusicBackend(nullptr);
    platform::usePrintBackend(nullptr);
    platform::useAudioBackend(nullptr);
    platform::setHost(nullptr);
    return exitCode;
}
