// The page's backend on emscripten's html5 API. The console's picture goes to the canvas with
// putImageData (the page scales it by whole multiples, never blurred); keys arrive by their physical
// position (KeyboardEvent.code) and the mouse in 640 x 480 screen pixels. The viewer's waits become
// awaits of the browser's animation frames, paced by a 60 Hz clock of their own whatever the monitor's
// rate, so that the page lives while the viewer blocks.
#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "hosts/input_order.h"
#include "hosts/web/key_codes.h"

namespace platform {

namespace {

constexpr double FramePeriodMs = 1000.0 / RefreshHz;
// An animation frame this close before a refresh counts as that refresh's: the monitor's own clock runs
// close to the 60 Hz one but not in step with it, and a frame a little early must not cost a whole one.
constexpr double EarlyMs = FramePeriodMs / 4;
constexpr const char* CanvasTarget = "#screen";
const char* const WindowTarget = EMSCRIPTEN_EVENT_TARGET_WINDOW;

// clang-format off
// Shows the RGBA picture on the canvas, resizing it (and the page's scaling) when the mode changed.
EM_JS(void, showPicture, (const uint8_t* rgba, int width, int height), {
    const canvas = document.getElementById('screen');
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        Module.page.layout();
    }
    const picture = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    canvas.getContext('2d').putImageData(picture, 0, 0);
});

// The canvas's place on the page, to map mouse positions to the screen.
EM_JS(void, canvasBox, (double* box), {
    const r = document.getElementById('screen').getBoundingClientRect();
    HEAPF64.set([r.left, r.top, r.width, r.height], box >> 3);
});

// Resolves at the first animation frame from the given time on, or, when woken, at once: input calls
// Module.diskmagWake.
EM_ASYNC_JS(void, awaitFrame, (double fromMs, int wakeOnInput), {
    await new Promise(resolve => {
        let frame = 0;
        const done = () => {
            cancelAnimationFrame(frame);
            Module.diskmagWake = null;
            resolve();
        };
        const tick = () => {
            if (performance.now() >= fromMs) done();
            else frame = requestAnimationFrame(tick);
        };
        frame = requestAnimationFrame(tick);
        Module.diskmagWake = wakeOnInput ? done : null;
    });
});

EM_JS(void, wakeWaiter, (), {
    if (Module.diskmagWake) Module.diskmagWake();
});
// clang-format on

struct InputEvent {
    enum class Kind { Key, Button, Motion } kind;
    int code = 0;  // host scancode, or button number
    bool pressed = false;
    int x = 0, y = 0;
};

// The page asked the running viewer to end, as the window's close button does (diskmagClose).
bool closing = false;

KeyEdge keyEdgeOf(const InputEvent& event) {
    if (event.kind != InputEvent::Kind::Key) return {};
    return {event.pressed ? KeyEdge::Kind::Press : KeyEdge::Kind::Release, event.code};
}

class WebHost : public Host {
public:
    explicit WebHost(Console& console);
    ~WebHost() override;

    void waitRetrace() override { wait(false); }
    void waitInput() override { wait(true); }
    uint64_t nowMicroseconds() const override {
        return static_cast<uint64_t>((emscripten_get_now() - startMs_) * 1000.0);
    }
    bool closeRequested() const override { return closing; }

private:
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);

    void arrive(const InputEvent& event);
    void present();
    void wait(bool returnOnInput);
    // Hands the event to the keyboard controller or the mouse driver; every event is input.
    bool handle(const InputEvent& event);

    Console& console_;
    double startMs_ = emscripten_get_now();
    uint64_t lastRefresh_ = 0;  // the number of the refresh the last wait ended at
    Frame frame_;
    FrameRows frameRows_{frame_};
    std::vector<uint8_t> rgba_;

    std::deque<InputEvent> arrived_;
    InputOrder<InputEvent> order_{keyEdgeOf};
};

WebHost::WebHost(Console& console) : console_(console) {
    closing = false;
    emscripten_set_keydown_callback(WindowTarget, this, true, &WebHost::onKey);
    emscripten_set_keyup_callback(WindowTarget, this, true, &WebHost::onKey);
    emscripten_set_mousedown_callback(CanvasTarget, this, true, &WebHost::onMouse);
    emscripten_set_mouseup_callback(WindowTarget, this, true, &WebHost::onMouse);
    emscripten_set_mousemove_callback(WindowTarget, this, true, &WebHost::onMouse);
    present();
}

// A late event must not reach a host that is gone.
WebHost::~WebHost() {
    emscripten_set_keydown_callback(WindowTarget, nullptr, true, nullptr);
    emscripten_set_keyup_callback(WindowTarget, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(CanvasTarget, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(WindowTarget, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(WindowTarget, nullptr, true, nullptr);
}

EM_BOOL WebHost::onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    const int code = hostScancodeFromKeyCode(event->code);
    if (code < 0) return false;
    static_cast<WebHost*>(self)->arrive({InputEvent::Kind::Key, code, type == EMSCRIPTEN_EVENT_KEYDOWN});
    // The browser's own meaning of the key (scrolling, find, reload) is kept from it, but not its shortcuts.
    return !event->ctrlKey && !event->metaKey;
}

EM_BOOL WebHost::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    double box[4];
    canvasBox(box);
    if (box[2] <= 0 || box[3] <= 0) return false;
    const int x = static_cast<int>((event->clientX - box[0]) * 640 / box[2]);
    const int y = static_cast<int>((event->clientY - box[1]) * 480 / box[3]);
    auto* host = static_cast<WebHost*>(self);
    host->arrive({InputEvent::Kind::Motion, 0, false, x, y});
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
    const int button = event->button == 0 ? 0 : event->button == 2 ? 1 : event->button == 1 ? 2 : -1;
    if (button >= 0) host->arrive({InputEvent::Kind::Button, button, type == EMSCRIPTEN_EVENT_MOUSEDOWN});
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

void WebHost::arrive(const InputEvent& event) {
    arrived_.push_back(event);
    wakeWaiter();
}

void WebHost::present() {
    if (!console_.takeChangedRows(frameRows_)) return;
    rgba_.resize(frame_.pixels.size() * 4);
    for (size_t i = 0; i < frame_.pixels.size(); ++i) {
        const uint32_t p = frame_.pixels[i];
        rgba_[4 * i] = static_cast<uint8_t>(p >> 16);
        rgba_[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        rgba_[4 * i + 2] = static_cast<uint8_t>(p);
        rgba_[4 * i + 3] = 255;
    }
    showPicture(rgba_.data(), frame_.width, frame_.height);
}

bool WebHost::handle(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::Key:
        console_.keyEvent(event.code, event.pressed);
        break;
    case InputEvent::Kind::Button:
        console_.mouseButton(event.code, event.pressed);
        break;
    case InputEvent::Kind::Motion:
        console_.mouseMotion(event.x, event.y);
        break;
    }
    return true;
}

void WebHost::wait(bool returnOnInput) {
    present();
    // The next refresh after now, but never one a wait has already ended at (perhaps a little early).
    const double now = emscripten_get_now() - startMs_;
    const uint64_t refresh = std::max(lastRefresh_ + 1, static_cast<uint64_t>(now / FramePeriodMs) + 1);
    const double from = startMs_ + refresh * FramePeriodMs - EarlyMs;
    const auto handler = [this](const InputEvent& event) { return handle(event); };
    if (order_.beginWait(handler) && returnOnInput) return;
    for (;;) {
        while (!arrived_.empty()) {
            const InputEvent event = arrived_.front();
            arrived_.pop_front();
            if (order_.deliver(event, handler) && returnOnInput) return;
        }
        if (emscripten_get_now() >= from) {
            lastRefresh_ = refresh;
            return;
        }
        awaitFrame(from, returnOnInput);
    }
}

}  // namespace

std::unique_ptr<Host> makeWebHost(Console& console) { return std::make_unique<WebHost>(console); }

}  // namespace platform

// The page opens another issue while the viewer runs: it ends at its next pass, as when QUIT is chosen.
extern "C" EMSCRIPTEN_KEEPALIVE void diskmagClose() {
    platform::closing = true;
    platform::wakeWaiter();
}
