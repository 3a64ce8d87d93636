// The two per-frame costs of the display, each beside its floor: composing the text window (the best way
// the processor offers, and the plain way) beside the plain loop that writes the same words into the same
// layout built for this machine, and the scan-out of a whole graphics frame to 32-bit pixels beside a
// memcpy of the bytes it produces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/plain_window_loop.h"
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

void blitWindow(benchmark::State& state, display::BlitPath path) {
    showMenu();
    uint32_t start = 0;
    for (auto _ : state) {
        display::blitWindow(start, path);
        start = (start + StartStep) % display::RingBytes;
        benchmark::ClobberMemory();
    }
}

void plainWindowLoop(benchmark::State& state) {
    showMenu();
    std::vector<uint32_t> words(devices::VgaPlaneBytes);
    uint32_t start = 0;
    for (auto _ : state) {
        bench::plainWindowLoop(words.data(), display::textRing.data(), viewerState.backgroundPicture, start,
                               display::BandFirstRow, display::BandLastRow);
        start = (start + StartStep) % display::RingBytes;
        benchmark::DoNotOptimize(words.data());
        benchmark::ClobberMemory();
    }
}

// The scan-out the processor offers, and the plain one that any processor can run.
void scanOut(benchmark::State& state, devices::ScanOutPath path) {
    showMenu();
    display::blitWindow(0);
    std::vector<uint32_t> pixels(640 * 480);
    for (auto _ : state) {
        devices::scanOutRows(devices::vga(), 0, 480, pixels.data(), 640, path);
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

BENCHMARK_CAPTURE(blitWindow, best, display::bestBlitPath());
BENCHMARK_CAPTURE(blitWindow, plain, display::BlitPath::Plain);
BENCHMARK(plainWindowLoop);
BENCHMARK_CAPTURE(scanOut, best, devices::bestScanOutPath());
BENCHMARK_CAPTURE(scanOut, plain, devices::ScanOutPath::Plain);
BENCHMARK(memcpyFrame);
BENCHMARK_MAIN();
