// The two per-frame costs of the display, each beside its floor: composing the text window (the best way
// the processor offers, and the plain way) beside the plain loop that writes the same words into the same
// layout built for this machine, and the scan-out of a whole graphics frame to 32-bit pixels beside a
// memcpy of the bytes it produces.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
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

// The plain loop writes into the adapter's memory itself, as the blit does: the same place, aligned
// alike, beside the same ring and background, so that only the loops differ.
void plainFrame(uint32_t start) {
    bench::plainWindowLoop(devices::vga().words(0), display::textRing.data(), viewerState.backgroundPicture, start,
                           display::BandFirstRow, display::BandLastRow);
    benchmark::ClobberMemory();
}

void plainWindowLoop(benchmark::State& state) {
    showMenu();
    uint32_t start = 0;
    for (auto _ : state) {
        plainFrame(start);
        start = (start + StartStep) % display::RingBytes;
    }
}

constexpr int TurnFrames = 32;

// Seconds for one turn of frames, each a step further down the ring from the last.
template <class Frame>
double turn(Frame&& frame) {
    const auto begin = std::chrono::steady_clock::now();
    for (int n = 0; n < TurnFrames; ++n) frame(n * StartStep % display::RingBytes);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

double median(std::vector<double>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The blit against its floor in turns within one thread held on one core, on the same frames: each
// iteration times a turn of each (taking the first turn in alternate iterations), and the ratio is the
// median of the iterations' own ratios, so that load on the machine, which slows both turns of an
// iteration alike, cancels out. Beside it, each one's median time for a frame, in nanoseconds.
void blitAgainstPlainLoop(benchmark::State& state) {
    cpu_set_t all, one;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    showMenu();
    const auto blit = [](uint32_t start) {
        display::blitWindow(start);
        benchmark::ClobberMemory();
    };
    const auto plain = [](uint32_t start) { plainFrame(start); };
    std::vector<double> blits, plains, ratios;
    for (auto _ : state) {
        const bool blitFirst = ratios.size() % 2 == 0;
        const double first = blitFirst ? turn(blit) : turn(plain);
        const double second = blitFirst ? turn(plain) : turn(blit);
        blits.push_back(blitFirst ? first : second);
        plains.push_back(blitFirst ? second : first);
        ratios.push_back(blits.back() / plains.back());
    }
    state.counters["ratio"] = median(ratios);
    state.counters["blit_ns"] = median(blits) * 1e9 / TurnFrames;
    state.counters["plain_ns"] = median(plains) * 1e9 / TurnFrames;
    sched_setaffinity(0, sizeof all, &all);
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
BENCHMARK(blitAgainstPlainLoop);
BENCHMARK_CAPTURE(scanOut, best, devices::bestScanOutPath());
BENCHMARK_CAPTURE(scanOut, plain, devices::ScanOutPath::Plain);
BENCHMARK(memcpyFrame);
BENCHMARK_MAIN();
