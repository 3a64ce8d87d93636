// The window's keyboard input on the real SDL host, under SDL's dummy video driver: key events are put
// into SDL's queue as a script, and the bytes that reach the keyboard controller are recorded wait by wait.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/console.h"
#include "devices/keyboard.h"
#include "hosts/sdl/sdl_host.h"

namespace {

std::vector<uint8_t> received;

// The window on SDL's dummy driver, its own start-up events taken.
std::unique_ptr<hosts::Host> openWindow(hosts::Console& console) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = hosts::makeSdlHost(console);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    return window;
}

void recordingHandler() {
    received.push_back(devices::readKeyboardData());
    devices::endOfInterrupt();
}

struct ScriptedKey {
    SDL_Scancode key;
    bool pressed;
};

struct OrderCase {
    const char* name;
    std::vector<std::vector<ScriptedKey>> queuedBeforeWait;  // the events in SDL's queue before each wait
    std::vector<std::vector<uint8_t>> deliveredInWait;       // the controller's bytes in each wait
};

class SdlHostKeyOrder : public ::testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override {
        window_ = openWindow(console_);
        previousVector_ = devices::getKeyboardVector();
        devices::setKeyboardVector(devices::vectorOf(&recordingHandler));
        received.clear();
    }
    void TearDown() override {
        devices::setKeyboardVector(previousVector_);
        window_.reset();
    }

    static void queue(const ScriptedKey& key) {
        SDL_Event event{};
        event.type = key.pressed ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = key.pressed ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = key.key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    devices::PcConsole console_;
    std::unique_ptr<hosts::Host> window_;
    devices::InterruptVector previousVector_ = 0;
};

TEST_P(SdlHostKeyOrder, KeysArriveInOrderAndEveryPressIsSeenForOneWait) {
    const OrderCase& c = GetParam();
    for (size_t wait = 0; wait < c.deliveredInWait.size(); ++wait) {
        SCOPED_TRACE("wait " + std::to_string(wait));
        if (wait < c.queuedBeforeWait.size())
            for (const ScriptedKey& key : c.queuedBeforeWait[wait]) queue(key);
        received.clear();
        window_->waitRetrace();
        EXPECT_EQ(received, c.deliveredInWait[wait]);
    }
}

constexpr bool Down = true, Up = false;

INSTANTIATE_TEST_SUITE_P(
    Scripts, SdlHostKeyOrder,
    ::testing::Values(
        // Enter then Esc in the menu: the article opens and the menu comes back; the viewer goes on
        OrderCase{"EnterThenEscape",
                  {{{SDL_SCANCODE_RETURN, Down},
                    {SDL_SCANCODE_RETURN, Up},
                    {SDL_SCANCODE_ESCAPE, Down},
                    {SDL_SCANCODE_ESCAPE, Up}}},
                  {{0x1C}, {0x9C}, {0x01}, {0x81}, {}}},
        // Home tapped, then Down held: Down stays the latest event
        OrderCase{"HomeTappedThenDownHeld",
                  {{{SDL_SCANCODE_HOME, Down}, {SDL_SCANCODE_HOME, Up}, {SDL_SCANCODE_DOWN, Down}}},
                  {{0xE0, 0x47}, {0xE0, 0xC7}, {0xE0, 0x50}, {}}},
        OrderCase{"OneTap", {{{SDL_SCANCODE_A, Down}, {SDL_SCANCODE_A, Up}}}, {{0x1E}, {0x9E}, {}}},
        // a key typed again at once: each release is seen before the next press
        OrderCase{"ThreeQuickTapsOfF3",
                  {{{SDL_SCANCODE_F3, Down},
                    {SDL_SCANCODE_F3, Up},
                    {SDL_SCANCODE_F3, Down},
                    {SDL_SCANCODE_F3, Up},
                    {SDL_SCANCODE_F3, Down},
                    {SDL_SCANCODE_F3, Up}}},
                  {{0x3D}, {0xBD}, {0x3D}, {0xBD}, {0x3D}, {0xBD}, {}}},
        // the release and the next press of one key handed over in the same wait
        OrderCase{"EscapeReleasedAndPressedInOneWait",
                  {{{SDL_SCANCODE_ESCAPE, Down}}, {{SDL_SCANCODE_ESCAPE, Up}, {SDL_SCANCODE_ESCAPE, Down}}},
                  {{0x01}, {0x81}, {0x01}, {}}},
        OrderCase{"F1ThenF3",
                  {{{SDL_SCANCODE_F1, Down}, {SDL_SCANCODE_F1, Up}, {SDL_SCANCODE_F3, Down}, {SDL_SCANCODE_F3, Up}}},
                  {{0x3B}, {0xBB}, {0x3D}, {0xBD}, {}}},
        // events that come while earlier ones are held back wait behind them
        OrderCase{"LaterEventsQueueBehind",
                  {{{SDL_SCANCODE_A, Down}, {SDL_SCANCODE_A, Up}, {SDL_SCANCODE_B, Down}}, {{SDL_SCANCODE_B, Up}}},
                  {{0x1E}, {0x9E}, {0x30}, {0xB0}, {}}},
        // a release in a later wait than its press is not held, but what follows it is
        OrderCase{"ReleaseOfAnEarlierPress",
                  {{{SDL_SCANCODE_A, Down}}, {{SDL_SCANCODE_A, Up}, {SDL_SCANCODE_B, Down}}},
                  {{0x1E}, {0x9E}, {0x30}, {}}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

namespace {

// A console that keeps what the window hands it, one line an event.
class RecordingConsole : public hosts::Console {
public:
    bool takeChangedRows(hosts::PictureRows&) override { return false; }
    void keyEvent(int hostScancode, bool pressed) override {
        events.push_back("key " + std::to_string(hostScancode) + (pressed ? " down" : " up"));
    }
    void mouseMotion(int x, int y) override { events.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    void mouseButton(int button, bool down) override {
        events.push_back("button " + std::to_string(button) + (down ? " down" : " up"));
    }

    std::vector<std::string> events;
};

void pushMouse(Uint32 type, int x, int y, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.x = x;
        event.button.y = y;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Each kind of event reaches the console as the machine takes it: keys by position, the pointer in screen
// pixels with every button event, buttons numbered left, right, middle; Alt+Enter stays with the window.
TEST(SdlHostInput, EveryKindOfEventReachesTheConsole) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    RecordingConsole console;
    auto window = hosts::makeSdlHost(console);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    console.events.clear();
    pushMouse(SDL_MOUSEMOTION, 100, 50, 0);
    pushMouse(SDL_MOUSEBUTTONDOWN, 320, 240, SDL_BUTTON_LEFT);
    pushMouse(SDL_MOUSEBUTTONUP, 321, 241, SDL_BUTTON_RIGHT);
    pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_MIDDLE);
    pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_X1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    key.key.keysym.scancode = SDL_SCANCODE_F2;
    key.key.keysym.mod = KMOD_NONE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    window->waitRetrace();

    const std::vector<std::string> expected = {"move 100 50",    "move 320 240",
                                               "button 0 down",  "move 321 241",
                                               "button 1 up",    "move 0 0",
                                               "button 2 down",  "move 0 0",
                                               "button -1 down", "key " + std::to_string(SDL_SCANCODE_F2) + " down"};
    EXPECT_EQ(console.events, expected);
    EXPECT_FALSE(window->closeRequested());
}

}  // namespace

namespace {

void pushKey(SDL_Scancode code, bool pressed, bool repeat = false) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
}

// A window at rest, with a thread that does things to it after the rest began and notes each one.
class SdlHostRest : public ::testing::Test {
protected:
    void SetUp() override { window_ = openWindow(console_); }
    // Runs the steps, 100 ms apart, on a thread of their own while the window rests in one retrace wait.
    void restWhile(hosts::Host::Repeats repeats, std::vector<std::function<void()>> steps) {
        window_->restUntilInput(repeats);
        std::thread thread([&] {
            for (auto& step : steps) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                step();
            }
        });
        window_->waitRetrace();
        thread.join();
    }

    RecordingConsole console_;
    std::unique_ptr<hosts::Host> window_;
    std::atomic<int> done_ = 0;
};

// Another thread's wake() ends the rest as input would (the folder watch wakes the window so).
TEST_F(SdlHostRest, AWakeFromAnotherThreadEndsIt) {
    window_->waitRetrace();
    restWhile(hosts::Host::Repeats::Wake, {[&] {
                  done_ = 1;
                  window_->wake();
              }});
    EXPECT_EQ(done_, 1) << "the rest ended before the wake";
}

// With repeats ignored, the repeats of the key held reach the console but only its release ends the rest,
// even though the release comes in the wait of a repeat of its press.
TEST_F(SdlHostRest, AKeyHeldRestsUntilItsRelease) {
    pushKey(SDL_SCANCODE_DOWN, true);
    window_->waitRetrace();
    console_.events.clear();
    restWhile(hosts::Host::Repeats::Ignored,
              {[] { pushKey(SDL_SCANCODE_DOWN, true, true); }, [] { pushKey(SDL_SCANCODE_DOWN, true, true); },
               [&] {
                   done_ = 1;
                   pushKey(SDL_SCANCODE_DOWN, false);
               }});
    EXPECT_EQ(done_, 1) << "a repeat ended the rest";
    window_->waitRetrace();  // the release, held back behind the repeat, comes in the next wait
    const std::string down = "key " + std::to_string(SDL_SCANCODE_DOWN);
    EXPECT_EQ(console_.events, (std::vector<std::string>{down + " down", down + " down", down + " up"}));
}

// Without, a repeat is a keystroke (the set-up screen takes each) and ends the rest.
TEST_F(SdlHostRest, ARepeatEndsItWhenRepeatsWake) {
    pushKey(SDL_SCANCODE_DOWN, true);
    window_->waitRetrace();
    restWhile(hosts::Host::Repeats::Wake, {[&] {
                  done_ = 1;
                  pushKey(SDL_SCANCODE_DOWN, true, true);
              }});
    EXPECT_EQ(done_, 1);
    pushKey(SDL_SCANCODE_DOWN, false);
}

}  // namespace

namespace {

// A hang-up, an interrupt or a termination is the close button: the viewer ends as it does on a close.
TEST(SdlHostInput, ASignalToEndIsAClose) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        RecordingConsole console;
        auto window = hosts::makeSdlHost(console);
        EXPECT_FALSE(window->closeRequested());
        std::raise(signal);
        window->waitRetrace();
        EXPECT_TRUE(window->closeRequested());
    }
}

}  // namespace
