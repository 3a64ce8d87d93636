// The viewer in a web page, with Web Audio and the mirror of its view for assistive tools. Each run, the
// first and every "read again", starts the machine and the viewer from their power-on state; the page
// awaits the exit code. The page's address follows the reader, and an address the page is given (a
// shared link, Back, Forward) is reached by pressing the viewer's own keys, one at a time while it
// rests, until the reader takes over.
#include <optional>

#include "core/issue_folder.h"
#include "core/page_address.h"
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

namespace {

hosts::PageHost* page = nullptr;
std::optional<core::Place> heading;  // where the page takes the viewer

void atRefresh(const hosts::PageRefresh& refresh) {
    if (refresh.readerInput) heading.reset();
    if (heading && refresh.resting) {
        const int key = core::keyToward(*heading);
        if (key < 0) {
            heading.reset();
        } else {
            page->pageKey(key, true);
            page->pageKey(key, false);
        }
    }
    page->stayAwake(heading.has_value());
    page->showAddress(core::addressOf(), heading.has_value());
}

}  // namespace

// The page asks to go to its address (Module.page.wanted, without its "#"); one that names no place is
// left alone. Called directly, not through ccall, which would take over the running viewer's promise.
PAGE_ENTRY void diskmagGoTo() {
    heading = core::parseAddress(hosts::takeWantedAddress());
    if (heading && page) page->stayAwake(true);
}

// `folder`: the issue folder the page has put into its file system, as --issue takes one; empty for the
// built-in issue. A folder that breaks a rule has its problems told and gets 2, as on the desktop.
PAGE_ENTRY int diskmagRun(const char* folder) {
    core::powerOn();
    hosts::usePrintBackend(&hosts::pagePrinting());
    hosts::useMusicBackend(&hosts::xmpMusic());
    if (*folder != '\0' && !core::showIssueFolder(folder)) return 2;
    devices::PcConsole console;
    const auto host = hosts::makeWebHost(console);
    page = host.get();
    page->onRefresh(atRefresh);
    hosts::setHost(page);
    hosts::useAudioBackend(&hosts::webAudioBackend());
    const auto mirror = hosts::makePageMirror();
    hosts::useViewMirror(mirror.get());
    const int exitCode = core::processEntry();
    hosts::useViewMirror(nullptr);
    hosts::useMusicBackend(nullptr);
    hosts::usePrintBackend(nullptr);
    hosts::useAudioBackend(nullptr);
    hosts::setHost(nullptr);
    page = nullptr;
    heading.reset();
    return exitCode;
}
