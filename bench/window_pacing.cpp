// Measures the real window's pacing: the viewer runs on the SDL2 backend while a thread pushes events
// (the pointer to the screen's corner, out of the text window; PgDn and Return to open a 78-line article,
// Down held for two seconds, then F6). Every retrace wait is timed with what the text window then shows;
// the report gives the refresh intervals, the refreshes per scrolled line and the refreshes from the press
// of Down to the first scroll step on screen. Run it under a display (bench/window-check uses Xvfb).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/startup.h"
#include "devices/console.h"
#include "devices/vga.h"
#include "hosts/host.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/xmp/module_player.h"
#include "state/viewer_state.h"

namespace {

struct Tick {
    uint64_t us;
    int16_t topLine;
    uint64_t window;  // a hash of the text window's display memory
};

uint64_t windowHash() {
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t row = 8; row < 422; ++row)
        for (uint32_t column = 10; column < 80; ++column)
            hash = (hash ^ devices::vga().memory()[row * 80 + column]) * 1099511628211ull;
    return hash;
}

// Forwards to the window and keeps the time of every retrace with the state the viewer had reached.
class TimedHost : public hosts::Host {
public:
    explicit TimedHost(hosts::Host& inner) : inner_(inner) {}
    void waitRetrace() override {
        inner_.waitRetrace();
        ticks.push_back({inner_.nowMicroseconds(), viewerState.topLine, windowHash()});
    }
    void waitInput() override { inner_.waitInput(); }
    void restUntilInput(Repeats repeats) override { inner_.restUntilInput(repeats); }
    void wake() override { inner_.wake(); }
    uint64_t nowMicroseconds() const override { return inner_.nowMicroseconds(); }
    bool closeRequested() const override { return inner_.closeRequested(); }

    std::vector<Tick> ticks;

private:
    hosts::Host& inner_;
};

void pushPointerToCorner() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&event);
}

void pushKey(SDL_Scancode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
}

}  // namespace

int main() {
    devices::PcConsole console;
    auto window = hosts::makeSdlHost(console);
    TimedHost timed(*window);
    hosts::setHost(&timed);
    hosts::useSdlAudio();
    hosts::useMusicBackend(&hosts::xmpMusic());
    uint64_t downPressedUs = 0, downReleasedUs = 0;
    std::thread keys([&] {
        using namespace std::chrono_literals;
        std::this_thread::sleep_for(1000ms);
        pushPointerToCorner();
        std::this_thread::sleep_for(500ms);
        pushKey(SDL_SCANCODE_PAGEDOWN, true);  // the band on the short story, 78 lines
        std::this_thread::sleep_for(50ms);
        pushKey(SDL_SCANCODE_PAGEDOWN, false);
        std::this_thread::sleep_for(200ms);
        pushKey(SDL_SCANCODE_RETURN, true);
        std::this_thread::sleep_for(50ms);
        pushKey(SDL_SCANCODE_RETURN, false);
        std::this_thread::sleep_for(1000ms);
        downPressedUs = window->nowMicroseconds();
        pushKey(SDL_SCANCODE_DOWN, true);
        std::this_thread::sleep_for(2000ms);
        downReleasedUs = window->nowMicroseconds();
        pushKey(SDL_SCANCODE_DOWN, false);
        std::this_thread::sleep_for(500ms);
        pushKey(SDL_SCANCODE_F6, true);
        std::this_thread::sleep_for(50ms);
        pushKey(SDL_SCANCODE_F6, false);
    });
    const int exitCode = core::processEntry();
    keys.join();
    hosts::useAudioBackend(nullptr);
    hosts::setHost(nullptr);

    // The span in which Down was held.
    std::vector<Tick> t;
    for (const Tick& tick : timed.ticks)
        if (tick.us + 20'000 >= downPressedUs && tick.us <= downReleasedUs) t.push_back(tick);
    uint64_t worst = 0, late = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        const uint64_t gap = t[i].us - t[i - 1].us;
        worst = std::max(worst, gap);
        late += gap > 25'000;
    }
    std::vector<int> perLine;
    size_t firstStep = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].us < downPressedUs) continue;
        if (!firstStep && t[i].window != t[i - 1].window) firstStep = i;
    }
    size_t last = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].topLine != t[i - 1].topLine) {
            if (last) perLine.push_back(static_cast<int>(i - last));
            last = i;
        }
    }
    size_t pressTick = 0;
    while (pressTick < t.size() && t[pressTick].us < downPressedUs) ++pressTick;
    std::printf("exit code %d, %zu refreshes while Down was held\n", exitCode, t.size());
    std::printf("longest refresh interval %.1f ms, intervals over 25 ms: %llu\n", static_cast<double>(worst) / 1000.0,
                static_cast<unsigned long long>(late));
    int off = 0;
    for (int n : perLine) off += n != 2;
    std::printf("lines scrolled %zu, lines that took other than 2 refreshes: %d\n", perLine.size() + 1, off);
    std::printf("refreshes from the press of Down to the first scroll step on screen: %zu\n",
                firstStep - pressTick + 1);
    return exitCode;
}
