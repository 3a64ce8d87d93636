// The two per-frame costs of the display, each beside its floor: composing the text window beside a
// plain loop that writes the same words into the same layout, and the scan-out of a whole graphics frame
// to 32-bit pixels beside a memcpy of the bytes it produces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "content/content_store.h"
#include "devices/scanout.h"
#include "devices/vga.h"
#include "display/screen.h"
#include "display/text_layout.h"
#include "display/text_ring.h"
#include "display/text_window.h"
#include "state/viewer_state.h"

namespace {

constexpr size_t FrameBytes = 640 * 480 * 4;
constexpr uint32_t StartStep = 140;  // the menu's scroll step

void showMenu() {
    resetViewerState();
    display::setUpScreen();
    display::drawBackground();
    auto& s = viewerState;
    s.currentText = s.menuText.data();
    s.textSize = 2048;
    display::countLines();
    s.renderLine = 0;
    display::renderWindowLines();
}

void blitWindow(benchmark::State& state) {
    showMenu();
    uint32_t start = 0;
    for (auto _ : state) {
        display::blitWindow(start);
        start = (start + StartStep) % display::RingBytes;
        benchmark::ClobberMemory();
    }
}

// The window's words written the simplest way: for every byte of every row, plane 0 the text over the
// ground, planes 1 to 3 the text, into four planes side by side as the adapter holds them.
void plainWindowLoop(benchmark::State& state) {
    showMenu();
    std::vector<uint32_t> planes(platform::VgaPlaneBytes);
    uint32_t start = 0;
    for (auto _ : state) {
        uint32_t src = start;
        for (int y = 0; y < display::WindowRows; ++y) {
            const uint8_t invert = y >= display::BandFirstRow && y <= display::BandLastRow ? 0xFF : 0x00;
            const uint32_t row = display::WindowScreenOffset + 80 * y;
            for (uint32_t i = 0; i < display::SlotRowBytes; ++i) {
                const uint32_t text = display::textRing[src + i] ^ invert;
                const uint32_t ground = text | viewerState.backgroundPicture[row + i];
                planes[row + i] = ground | text << 8 | text << 16 | text << 24;
            }
            src = (src + display::SlotRowBytes) % display::RingBytes;
        }
        start = (start + StartStep) % display::RingBytes;
        benchmark::DoNotOptimize(planes.data());
        benchmark::ClobberMemory();
    }
}

// The scan-out the processor offers, and the plain one that any processor can run.
void scanOut(benchmark::State& state, platform::ScanOutPath path) {
    showMenu();
    display::blitWindow(0);
    std::vector<uint32_t> pixels(640 * 480);
    for (auto _ : state) {
        platform::scanOutRows(platform::vga(), 0, 480, pixels.data(), 640, path);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void memcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> from(FrameBytes, 1), to(FrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(blitWindow);
BENCHMARK(plainWindowLoop);
BENCHMARK_CAPTURE(scanOut, best, platform::bestScanOutPath());
BENCHMARK_CAPTURE(scanOut, plain, platform::ScanOutPath::Plain);
BENCHMARK(memcpyFrame);
BENCHMARK_MAIN();
