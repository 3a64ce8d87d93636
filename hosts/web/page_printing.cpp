// The job's bytes are collected and, when it closes, shown in the browser's print dialog as a plain monospace page
// of their code page 437 text.
// The dialog opens after the viewer has gone on, so PRINT never waits for it.
#include "hosts/web/page_printing.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "hosts/cp437.h"

namespace hosts {

namespace {

std::vector<uint8_t> job;

// clang-format off
EM_JS(void, printPage, (const char* text), { Module.page.print(UTF8ToString(text)); });
// clang-format on

class PagePrinting final : public PrintBackend {
public:
    bool open() override {
        job.clear();
        return true;
    }
    bool write(const uint8_t* bytes, uint32_t count) override {
        job.insert(job.end(), bytes, bytes + count);
        return true;
    }
    bool close() override {
        printPage(utf8FromCp437Text(job).c_str());
        job.clear();
        return true;
    }
    void abandon() override { job.clear(); }
};

}  // namespace

PrintBackend& pagePrinting() {
    static PagePrinting printing;
    return printing;
}

}  // namespace hosts
