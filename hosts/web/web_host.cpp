// The page's backend on emscripten's html5 API. The console's picture goes to the canvas with
// putImageData (the page scales it by whole multiples, never blurred); keys arrive by their physical
// position (KeyboardEvent.code) and the mouse in 640 x 480 screen pixels. The viewer's waits become
// awaits of the browser's animation frames, paced by a 60 Hz clock of their own whatever the monitor's
// rate: each refresh ends in an animation frame of its own and puts its picture there (a run's first,
// just before its frame), so none is overwritten before it is seen. A viewer at rest awaits input alone,
// with no animation frame asked for.
#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "hosts/input_order.h"
#include "hosts/screen_geometry.h"
#include "hosts/web/canvas_rows.h"
#include "hosts/web/key_codes.h"

namespace hosts {

namespace {

constexpr double FramePeriodMs = 1000.0 / RefreshHz;
// An animation frame this close before a refresh is due counts as that refresh's: a 60 Hz display's
// frames run close to the viewer's clock but not in step with it, and a frame a little early must not
// cost a whole one. A faster display's frames come no earlier than this, so the refreshes keep 60 Hz.
constexpr double EarlyMs = FramePeriodMs / 4;
// A frame this late behind its refresh (a slow machine, a tab that was hidden, a rest) sets the clock
// anew from it, so that the clock never runs away from the frames and later refreshes are not rushed.
constexpr double LateMs = FramePeriodMs / 2;
constexpr const char* CanvasTarget = "#screen";
const char* const WindowTarget = EMSCRIPTEN_EVENT_TARGET_WINDOW;

// clang-format off
// Shows the RGBA picture on the canvas, resizing it (and the page's scaling) when the mode changed. A
// picture put outside an animation frame is shown by the next frame, whose time Module.diskmagShownIn
// takes: no later picture may be put in that frame (awaitFrame).
EM_JS(void, showPicture, (const uint8_t* rgba, int width, int height, bool outsideFrame), {
    if (outsideFrame) {
        Module.diskmagShownIn = Infinity;
        requestAnimationFrame(time => { Module.diskmagShownIn = time; });
    }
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

// The time of the first animation frame after the frame afterMs (and after the frame that shows a picture
// put outside one) whose time is fromMs or later; 0 when woken first (input calls Module.diskmagWake,
// when wakeOnInput).
EM_ASYNC_JS(double, awaitFrame, (double fromMs, double afterMs, int wakeOnInput), {
    return await new Promise(resolve => {
        let frame = 0;
        const done = time => {
            cancelAnimationFrame(frame);
            Module.diskmagWake = null;
            resolve(time);
        };
        const tick = time => {
            if (time > Math.max(afterMs, Module.diskmagShownIn || 0) && time >= fromMs) done(time);
            else frame = requestAnimationFrame(tick);
        };
        frame = requestAnimationFrame(tick);
        Module.diskmagWake = wakeOnInput ? () => done(0) : null;
    });
});

// Resolves when woken (by input, or by the page wanting refreshes), and only then: the page asks the
// browser for nothing meanwhile.
EM_ASYNC_JS(void, awaitWake, (), {
    await new Promise(resolve => {
        Module.diskmagWake = () => {
            Module.diskmagWake = null;
            resolve();
        };
    });
});

EM_JS(void, wakeWaiter, (), {
    if (Module.diskmagWake) Module.diskmagWake();
});

EM_JS(int, wantedAddress, (char* buffer, int size), {
    const wanted = Module.page.wanted || "";
    Module.page.wanted = "";
    stringToUTF8(wanted, buffer, size);
    return lengthBytesUTF8(wanted);
});

EM_JS(void, pageAddress, (const char* address, bool travelling), {
    Module.page.address(UTF8ToString(address), travelling);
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

class WebHost : public PageHost {
public:
    explicit WebHost(Console& console);
    ~WebHost() override;

    void waitRetrace() override;
    void waitInput() override;
    void restUntilInput(Repeats) override { restAsked_ = true; }
    uint64_t nowMicroseconds() const override {
        return static_cast<uint64_t>((emscripten_get_now() - startMs_) * 1000.0);
    }
    bool closeRequested() const override { return closing; }

    void onRefresh(std::function<void(const PageRefresh&)> hook) override { refreshHook_ = std::move(hook); }
    void pageKey(int hostScancode, bool pressed) override {
        arrived_.push_back({InputEvent::Kind::Key, hostScancode, pressed});
        wakeWaiter();
    }
    void stayAwake(bool awake) override {
        awake_ = awake;
        if (awake) wakeWaiter();
    }
    void showAddress(const std::string& address, bool travelling) override {
        if (address == address_ && travelling == travelling_) return;
        address_ = address;
        travelling_ = travelling;
        pageAddress(address.c_str(), travelling);
    }

private:
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);

    void arrive(const InputEvent& event);
    // Takes what changed in the picture since the last call; true when anything did.
    bool takePicture();
    // Hands every event that arrived to the machine in its order; true when any was input.
    bool deliverArrived(bool stopAtInput);
    // Hands the event to the keyboard controller or the mouse driver; every event is input.
    bool handle(const InputEvent& event);
    // Returns at the next refresh's animation frame, or at the first input when returnOnInput; a wait
    // that may rest first awaits input (or a wake) and then the refresh after it.
    void wait(bool returnOnInput, bool mayRest);
    // The refresh of the animation frame at frameMs (or of the time frameMs outside a frame): the picture
    // put, the clock moved on, the hook told.
    void endAtFrame(double frameMs, bool resting, bool inFrame);

    Console& console_;
    double startMs_ = emscripten_get_now();
    double dueMs_ = startMs_;  // when the next refresh is due
    double lastFrameMs_ = 0;   // the animation frame the last refresh ended in
    CanvasRows canvas_;
    bool unshown_ = false;      // canvas_ holds a change that is not on the canvas yet
    bool passChanged_ = false;  // a wait for input since the last retrace wait found a change
    bool restAsked_ = false;
    bool awake_ = false;
    bool readerInput_ = false;
    std::function<void(const PageRefresh&)> refreshHook_;
    std::string address_;
    bool travelling_ = false;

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
    const ScreenPoint at = screenPointAt(event->clientX, event->clientY, box[0], box[1], box[2], box[3]);
    auto* host = static_cast<WebHost*>(self);
    host->arrive({InputEvent::Kind::Motion, 0, false, at.x, at.y});
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
    const int button = event->button == 0 ? 0 : event->button == 2 ? 1 : event->button == 1 ? 2 : -1;
    if (button >= 0) host->arrive({InputEvent::Kind::Button, button, type == EMSCRIPTEN_EVENT_MOUSEDOWN});
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

void WebHost::arrive(const InputEvent& event) {
    arrived_.push_back(event);
    readerInput_ = true;
    wakeWaiter();
}

bool WebHost::takePicture() {
    const bool changed = console_.takeChangedRows(canvas_);
    unshown_ = unshown_ || changed;
    return changed;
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

bool WebHost::deliverArrived(bool stopAtInput) {
    const auto handler = [this](const InputEvent& event) { return handle(event); };
    bool input = false;
    while (!arrived_.empty() && !(input && stopAtInput)) {
        const InputEvent event = arrived_.front();
        arrived_.pop_front();
        input = order_.deliver(event, handler) || input;
    }
    return input;
}

void WebHost::endAtFrame(double frameMs, bool resting, bool inFrame) {
    if (std::exchange(unshown_, false)) {
        showPicture(canvas_.bytes(), ScreenWidth, canvas_.height(), !inFrame);
    }
    dueMs_ = (frameMs > dueMs_ + LateMs ? frameMs : dueMs_) + FramePeriodMs;
    lastFrameMs_ = frameMs;
    if (refreshHook_) refreshHook_({resting, std::exchange(readerInput_, false)});
}

void WebHost::wait(bool returnOnInput, bool mayRest) {
    const auto handler = [this](const InputEvent& event) { return handle(event); };
    bool input = order_.beginWait(handler);
    input = deliverArrived(returnOnInput) || input;
    if (input && returnOnInput) return;
    if (mayRest && !input && !order_.holdsBack()) {
        while (arrived_.empty() && !awake_ && !closing) awaitWake();
        input = deliverArrived(returnOnInput);
        if (input && returnOnInput) return;
    }
    const bool resting = mayRest && !input;
    // The run's first picture (no refresh yet) goes on the canvas at once rather than in the next
    // animation frame, so that frame shows it without waiting for the viewer's next pass.
    if (lastFrameMs_ == 0 && unshown_) {
        endAtFrame(emscripten_get_now(), resting, false);
        return;
    }
    for (;;) {
        const double frameMs = awaitFrame(dueMs_ - EarlyMs, lastFrameMs_, returnOnInput);
        input = deliverArrived(returnOnInput) || input;
        if (frameMs > 0) {
            endAtFrame(frameMs, resting && !input, true);
            return;
        }
        if (input) return;
    }
}

void WebHost::waitRetrace() {
    // The pass since the last retrace changed nothing on the screen and the program asks for no pass
    // before input comes: nothing is left to do until then.
    const bool changedNow = takePicture();
    const bool changed = std::exchange(passChanged_, false) || changedNow;
    wait(false, std::exchange(restAsked_, false) && !changed);
}

// The page rests only in a retrace wait: a rest asked for before a wait for input ends with it.
void WebHost::waitInput() {
    restAsked_ = false;
    passChanged_ = takePicture() || passChanged_;
    wait(true, false);
}

}  // namespace

std::string takeWantedAddress() {
    char address[256];
    const int length = wantedAddress(address, sizeof address);
    return length < static_cast<int>(sizeof address) ? std::string(address, length) : std::string();
}

std::unique_ptr<PageHost> makeWebHost(Console& console) { return std::make_unique<WebHost>(console); }

}  // namespace hosts

// Where the page shows a picture `rows` high on a stage `width` x `height` display pixels, as the window
// fits the screen: left, top, width and height in display pixels, and 1 at a whole multiple.
extern "C" EMSCRIPTEN_KEEPALIVE const int* diskmagFit(int width, int height, int rows) {
    static int place[5];
    const hosts::ScreenArea area = hosts::fitScreenArea(width, height);
    const int pictureHeight = hosts::pictureHeightIn(area, rows);
    place[0] = area.x;
    place[1] = area.y + (area.height - pictureHeight) / 2;
    place[2] = area.width;
    place[3] = pictureHeight;
    place[4] = area.width >= hosts::ScreenWidth ? 1 : 0;
    return place;
}

// The page opens another issue while the viewer runs: it ends at its next pass, as when QUIT is chosen.
extern "C" EMSCRIPTEN_KEEPALIVE void diskmagClose() {
    hosts::closing = true;
    hosts::wakeWaiter();
}
