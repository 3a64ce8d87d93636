// The SDL2 backend. One resizable 4:3 window shows the console's picture with crisp nearest-neighbour
// scaling, letterboxed: whole multiples of 640 x 480 in graphics mode, the same 4:3 area in text mode.
// The refresh is paced by a 60 Hz clock, the adapter's rate, whatever the monitor's: a virtual display
// reports a vsync it does not have, and a 144 Hz monitor would scroll the text too fast. Every wait keeps
// the window alive. The window presents only when the picture changed, the console writing only the rows
// that changed straight into the texture, and a program at rest is not woken until input comes (or
// another thread wakes it with an event of the window's own). The window opens on the viewer's whole
// first screen: its first graphics picture lacks the pointer, drawn in the pass after, and is shown
// with it.
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "hosts/input_order.h"
#include "hosts/screen_geometry.h"

namespace hosts {

namespace {

// A hang-up (the terminal gone) closes the window as SIGINT and SIGTERM do: SDL's handler of SIGTERM
// turns it into the close button, so whatever the viewer is writing is finished first.
void hangUpAsTerminate(int) { std::raise(SIGTERM); }

constexpr uint64_t FramePeriodNs = 1'000'000'000ull / RefreshHz;

// Whether the user named the driver in SDL_VIDEODRIVER, which may list several, separated by commas.
bool askedFor(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!asked) return false;
    const std::string list = std::string(",") + asked + ",";
    return SDL_strcasestr(list.c_str(), (std::string(",") + driver + ",").c_str()) != nullptr;
}

// SDL falls back to these when it finds no display; they show nothing.
bool showsNothing(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Alt+Enter belongs to the window, not to the program.
bool isAltEnter(const SDL_KeyboardEvent& event) {
    const SDL_Scancode code = event.keysym.scancode;
    return (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (event.keysym.mod & KMOD_ALT);
}

// A key the program sees pressed, or any key's release.
KeyEdge keyEdgeOf(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && !isAltEnter(event.key)) return {KeyEdge::Kind::Press, event.key.keysym.scancode};
    if (event.type == SDL_KEYUP) return {KeyEdge::Kind::Release, event.key.keysym.scancode};
    return {};
}

// The texture of 640 x 480 that the console's rows go to; a text-mode picture uses its top 400 rows.
class TextureRows : public PictureRows {
public:
    explicit TextureRows(SDL_Texture* texture) : texture_(texture) {}
    uint32_t* beginRows(int height, int first, int count, int& pitch) override {
        height_ = height;
        const SDL_Rect rows{0, first, ScreenWidth, count};
        void* pixels = nullptr;
        int bytes = 0;
        if (SDL_LockTexture(texture_, &rows, &pixels, &bytes) != 0) return nullptr;
        pitch = bytes / 4;
        return static_cast<uint32_t*>(pixels);
    }
    void endRows() override { SDL_UnlockTexture(texture_); }
    // The rows of the picture in the texture; 0 before the first.
    int height() const { return height_; }

private:
    SDL_Texture* texture_;
    int height_ = 0;
};

class SdlHost : public Host {
public:
    SdlHost(Console& console, const WindowOptions& options);
    ~SdlHost() override;

    void waitRetrace() override;
    void waitInput() override;
    void restUntilInput(Repeats repeats) override { restAsked_ = repeats; }
    void wake() override;
    uint64_t nowMicroseconds() const override { return nowNs() / 1000; }
    bool closeRequested() const override { return closeRequested_; }

private:
    uint64_t nowNs() const;
    // Handles one event; true when it was input for the program. The handlers below do so for each kind.
    bool handle(const SDL_Event& event);
    bool handleWindow(const SDL_WindowEvent& event);
    bool handleKey(const SDL_KeyboardEvent& event);
    // Motion, or a button with the position it was pressed or released at.
    bool handleMouse(int windowX, int windowY, const SDL_MouseButtonEvent* button);
    // Hands the event on in its order; true when it was handled and was input.
    bool deliver(const SDL_Event& event);
    // Delivers the event and every one queued behind it; then presents again if the window asked for it.
    // True when any was input.
    bool deliverQueued(SDL_Event& event);
    // Takes what changed in the picture into the texture and shows it (the first graphics picture a wait
    // later, with what changed meanwhile); false when nothing had changed.
    bool present();
    // Shows the texture as it is.
    void show();
    // Shows the texture again when the window asked for it.
    void showIfExposed();
    SDL_Rect screenArea() const;
    // Returns at the next refresh, or at the first input when returnOnInput; a wait that may rest first
    // sleeps until input comes (serving the window meanwhile), and then to the refresh after it.
    void waitForRefresh(bool returnOnInput, bool mayRest);
    // Returns when the window is next exposed, or at the next refresh when it is not before.
    void waitForExposure();
    // The rest asked for since the last wait, if the picture did not change: whether the wait may rest.
    bool takeRest(bool changed);

    Console& console_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<TextureRows> picture_;
    bool exposed_ = false;  // the window asked to be drawn again
    int exposures_ = 0;
    bool passChanged_ = false;  // a present since the last retrace wait showed a change
    bool firstScreenHeld_ = false;
    bool unshown_ = false;  // the texture holds rows not shown yet
    std::optional<Repeats> restAsked_;
    bool ignoringRepeats_ = false;  // in a rest that the repeats of the key pressed last do not end
    int lastPressed_ = -1;          // the key whose press was the latest key event
    Uint32 wakeEvent_ = SDL_RegisterEvents(1);
    bool closeRequested_ = false;
    uint64_t startCounter_ = 0;
    InputOrder<SDL_Event> order_{keyEdgeOf};
};

SdlHost::SdlHost(Console& console, const WindowOptions& options) : console_(console) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw std::runtime_error(SDL_GetError());
    std::signal(SIGHUP, hangUpAsTerminate);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (showsNothing(driver) && !askedFor(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw NoDisplay("no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
    startCounter_ = SDL_GetPerformanceCounter();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");

    int scale = options.scale;
    SDL_Rect usable;
    const bool screenKnown = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (scale == 0) scale = screenKnown && usable.w >= 1280 && usable.h >= 960 ? 2 : 1;
    // A window larger than the screen opens at the largest whole multiple that fits.
    const int fitting = screenKnown ? std::max(1, std::min(usable.w / 640, usable.h / 480)) : scale;
    if (scale > fitting && !options.fullscreen) {
        std::fprintf(stderr, "diskmag: --scale %d does not fit the screen (%d x %d); the window opens at scale %d\n",
                     scale, usable.w, usable.h, fitting);
        scale = fitting;
    }
    const Uint32 fullscreen = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window_ = SDL_CreateWindow("Driftwood", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                               ScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen);
    if (!window_) throw std::runtime_error(SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 320, 240);

    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw std::runtime_error(SDL_GetError());

    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
    if (!texture_) throw std::runtime_error(SDL_GetError());
    picture_ = std::make_unique<TextureRows>(texture_);

    SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();
}

SdlHost::~SdlHost() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

uint64_t SdlHost::nowNs() const {
    const uint64_t ticks = SDL_GetPerformanceCounter() - startCounter_;
    const uint64_t hz = SDL_GetPerformanceFrequency();
    return ticks / hz * 1'000'000'000ull + ticks % hz * 1'000'000'000ull / hz;
}

SDL_Rect SdlHost::screenArea() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const ScreenArea area = fitScreenArea(w, h);
    return SDL_Rect{area.x, area.y, area.width, area.height};
}

bool SdlHost::present() {
    const bool changed = console_.takeChangedRows(*picture_);
    unshown_ = unshown_ || changed;
    if (changed && picture_->height() == 480 && !std::exchange(firstScreenHeld_, true)) return changed;
    if (unshown_) show();
    return changed;
}

void SdlHost::show() {
    unshown_ = false;
    const SDL_Rect picture{0, 0, ScreenWidth, picture_->height()};
    const SDL_Rect area = screenArea();
    // Only bars beside or below the picture need clearing: a clear of the whole window costs as much as
    // the picture's copy does, at every present.
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (area.w < width || area.h < height) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, &picture, &area);
    SDL_RenderPresent(renderer_);
}

void SdlHost::showIfExposed() {
    // A picture held back is shown at the next present; until then the window has nothing to show.
    if (std::exchange(exposed_, false) && !unshown_ && picture_->height() != 0) show();
}

void SdlHost::wake() {
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
}

bool SdlHost::handle(const SDL_Event& event) {
    if (event.type == wakeEvent_) return true;
    switch (event.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        return true;
    case SDL_WINDOWEVENT:
        return handleWindow(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return handleKey(event.key);
    case SDL_MOUSEMOTION:
        return handleMouse(event.motion.x, event.motion.y, nullptr);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return handleMouse(event.button.x, event.button.y, &event.button);
    default:
        return false;
    }
}

bool SdlHost::handleWindow(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
    // One present for all the events of a resize: each costs as much as the window is large.
    if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) exposed_ = true;
    exposures_ += event.event == SDL_WINDOWEVENT_EXPOSED;
    return event.event == SDL_WINDOWEVENT_CLOSE;
}

bool SdlHost::handleKey(const SDL_KeyboardEvent& event) {
    if (isAltEnter(event)) {
        if (event.type == SDL_KEYDOWN && !event.repeat) {
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return false;
    }
    const bool pressed = event.type == SDL_KEYDOWN;
    const bool repeat = pressed && event.repeat && event.keysym.scancode == lastPressed_;
    lastPressed_ = pressed ? event.keysym.scancode : -1;
    console_.keyEvent(event.keysym.scancode, pressed);
    return !(repeat && ignoringRepeats_);
}

bool SdlHost::handleMouse(int windowX, int windowY, const SDL_MouseButtonEvent* button) {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const SDL_Rect area = screenArea();
    const int px = winW ? windowX * outW / winW : windowX;
    const int py = winH ? windowY * outH / winH : windowY;
    const ScreenPoint at = screenPointAt(px, py, area.x, area.y, std::max(1, area.w), std::max(1, area.h));
    console_.mouseMotion(at.x, at.y);
    if (button) {
        const int number = button->button == SDL_BUTTON_LEFT     ? 0
                           : button->button == SDL_BUTTON_RIGHT  ? 1
                           : button->button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
        console_.mouseButton(number, button->type == SDL_MOUSEBUTTONDOWN);
    }
    return true;
}

bool SdlHost::deliver(const SDL_Event& event) {
    return order_.deliver(event, [this](const SDL_Event& e) { return handle(e); });
}

bool SdlHost::deliverQueued(SDL_Event& event) {
    bool input = deliver(event);
    while (SDL_PollEvent(&event)) input = deliver(event) || input;
    showIfExposed();
    return input;
}

void SdlHost::waitForRefresh(bool returnOnInput, bool mayRest) {
    const auto nextRefresh = [this] { return (nowNs() / FramePeriodNs + 1) * FramePeriodNs; };
    uint64_t deadlineNs = nextRefresh();
    const bool heldInput = order_.beginWait([this](const SDL_Event& e) { return handle(e); });
    if (heldInput && returnOnInput) return;
    SDL_Event event;
    bool input = false;
    while (!(input && returnOnInput) && SDL_PollEvent(&event)) input = deliver(event) || input;
    showIfExposed();
    if (input && returnOnInput) return;
    // At rest nothing can change before input comes. Events held back (a key's release after a repeat
    // of its press in this wait) go on at the next wait, so they end the rest too.
    if (mayRest && !order_.holdsBack() && !heldInput && !input) {
        while (!closeRequested_ && SDL_WaitEvent(&event) && !deliverQueued(event) && !order_.holdsBack()) {
        }
        deadlineNs = nextRefresh();
    }
    for (;;) {
        const uint64_t now = nowNs();
        if (now >= deadlineNs) return;
        const int waitMs = static_cast<int>((deadlineNs - now + 999'999) / 1'000'000);
        if (SDL_WaitEventTimeout(&event, waitMs) && deliverQueued(event) && returnOnInput) return;
    }
}

void SdlHost::waitForExposure() {
    const uint64_t deadlineNs = (nowNs() / FramePeriodNs + 1) * FramePeriodNs;
    const int before = exposures_;
    SDL_Event event;
    while (exposures_ == before) {
        const uint64_t now = nowNs();
        if (now >= deadlineNs) return;
        const int waitMs = static_cast<int>((deadlineNs - now + 999'999) / 1'000'000);
        if (SDL_WaitEventTimeout(&event, waitMs)) deliverQueued(event);
    }
}

bool SdlHost::takeRest(bool changed) {
    const std::optional<Repeats> asked = std::exchange(restAsked_, std::nullopt);
    ignoringRepeats_ = asked == Repeats::Ignored && !changed;
    return asked && !changed;
}

void SdlHost::waitRetrace() {
    // The pass since the last retrace changed nothing on the screen (every present in it found nothing
    // new) and the program asks for no pass before input comes: nothing is left to do until then.
    const bool firstScreenWasHeld = firstScreenHeld_;
    const bool changed = present() | std::exchange(passChanged_, false);
    const bool mayRest = takeRest(changed);
    // The first screen, just held back, is shown with the pointer that the pass after draws: that pass
    // comes as soon as the window is on the screen, so that it opens on the whole screen as early as it can.
    if (firstScreenHeld_ && !firstScreenWasHeld)
        waitForExposure();
    else
        waitForRefresh(false, mayRest);
}

void SdlHost::waitInput() {
    const bool changed = present();
    passChanged_ |= changed;
    waitForRefresh(true, takeRest(changed));
}

}  // namespace

std::unique_ptr<Host> makeSdlHost(Console& console, const WindowOptions& options) {
    return std::make_unique<SdlHost>(console, options);
}

}  // namespace hosts
