// The viewer in a web page, with Web Audio. Each run, the first and every "read again", starts the
// machine and the viewer from their power-on state; the page awaits the exit code. The page's address
// follows the reader, and an address the page is given (a shared link, Back, Forward) is reached by
// pressing the viewer's own keys, one at a time while it rests, until the reader takes over.
#include <emscripten.h>

#include <optional>

#include "core/page_address.h"
#include "core/startup.h"
#include "devices/console.h"
#include "devices/keyboard.h"
#include "hosts/host.h"
#include "hosts/web/web_audio.h"
#include "hosts/web/web_host.h"
#include "state/viewer_state.h"

namespace {

platform::PageHost* page = nullptr;
std::optional<core::Place> heading;  // where the page takes the viewer

// The first host key whose press gives the set-1 make code as its last byte.
int hostKeyOf(uint8_t makeCode) {
    for (int code = 0; code < 512; ++code) {
        const platform::ScancodeBytes bytes = platform::translateKey(code, true);
        if (bytes.count > 0 && bytes.bytes[bytes.count - 1] == makeCode) return code;
    }
    return -1;
}

void atRefresh(const platform::PageRefresh& refresh) {
    if (refresh.readerInput) heading.reset();
    if (heading && refresh.resting) {
        const uint8_t makeCode = core::keyToward(*heading);
        const int key = makeCode == 0 ? -1 : hostKeyOf(makeCode);
        if (key < 0) {
            heading.reset();
        } else {
            page->pageKey(key, true);
            page->pageKey(key, false);
        }
    }
    page->showAddress(core::addressOf(), heading.has_value());
}

}  // namespace

// The page's address without its "#"; one that names no place is left alone.
extern "C" EMSCRIPTEN_KEEPALIVE void diskmagGoTo(const char* address) {
    heading = core::parseAddress(address);
    if (heading && page) page->wake();
}

extern "C" EMSCRIPTEN_KEEPALIVE int diskmagRun() {
    platform::resetMachine();
    resetViewerState();
    platform::PcConsole console;
    const auto host = platform::makeWebHost(console);
    page = host.get();
    page->onRefresh(atRefresh);
    platform::setHost(page);
    platform::useAudioBackend(&platform::webAudioBackend());
    const int exitCode = core::processEntry();
    platform::useAudioBackend(nullptr);
    platform::setHost(nullptr);
    page = nullptr;
    heading.reset();
    return exitCode;
}
