// A saved file leaves the page as a download under its own name; the page's file system keeps nothing.
#include <emscripten.h>

#include "platform/files.h"

namespace platform {

namespace {

EM_JS(void, offerDownload, (const char* name, const uint8_t* bytes, uint32_t count), {
    Module.page.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + count));
});

}  // namespace

bool replaceFile(const char* name, const uint8_t* bytes, uint32_t count) {
    offerDownload(name, bytes, count);
    return true;
}

}  // namespace platform
