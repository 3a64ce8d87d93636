// The printer device "PRN" in the page: the job's bytes are collected and, when it closes, shown in the
// browser's print dialog as a plain monospace page; the viewer goes on at once.
#include <emscripten.h>

#include <vector>

#include "platform/printer.h"

namespace platform {

namespace {

constexpr uint16_t JobHandle = 1;
std::vector<uint8_t> job;
bool jobOpen = false;

EM_JS(void, printPage, (const uint8_t* bytes, uint32_t count), {
    Module.page.print(HEAPU8.slice(bytes, bytes + count));
});

}  // namespace

uint16_t printerOpen(const char*) {
    job.clear();
    jobOpen = true;
    return JobHandle;
}

bool printerWrite(uint16_t handle, const uint8_t* bytes, uint32_t count) {
    if (handle != JobHandle || !jobOpen) return false;
    job.insert(job.end(), bytes, bytes + count);
    return true;
}

bool printerClose(uint16_t handle) {
    if (handle != JobHandle || !jobOpen) return false;
    jobOpen = false;
    printPage(job.data(), static_cast<uint32_t>(job.size()));
    return true;
}

void printerAbandon(uint16_t) {
    jobOpen = false;
    job.clear();
}

}  // namespace platform
