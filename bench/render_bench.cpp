// The two per-frame costs of the display: composing the text window, and the scan-out of a whole
// graphics frame to 32-bit pixels, each beside a memcpy of the bytes it produces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "content/content_store.h"
#include "devices/scanout.h"
#include "devices/vga.h"
#include "display/screen.h"
#include "display/text_layout.h"
#include "display/text_window.h"
#include "state/viewer_state.h"

namespace {

constexpr size_t WindowBytesWritten = 414 * 70 * 2;  // plane 0, then planes 1 to 3 in one write
constexpr size_t FrameBytes = 640 * 480 * 4;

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
        start = (start + 140) % 30240;
        benchmark::ClobberMemory();
    }
}

void memcpyWindow(benchmark::State& state) {
    std::vector<uint8_t> from(WindowBytesWritten, 1), to(WindowBytesWritten);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void scanOut(benchmark::State& state) {
    showMenu();
    display::blitWindow(0);
    platform::Frame frame;
    for (auto _ : state) {
        platform::scanOut(platform::vga(), frame);
        benchmark::DoNotOptimize(frame.pixels.data());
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
BENCHMARK(memcpyWindow);
BENCHMARK(scanOut);
BENCHMARK(memcpyFrame);
BENCHMARK_MAIN();
