// The window's keyboard input on the real SDL host, under SDL's dummy video driver: key events are put
// into SDL's queue as a script, and the bytes that reach the keyboard controller are recorded wait by wait.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/keyboard.h"
#include "platform/sdl_host.h"

namespace {

std::vector<uint8_t> received;

void recordingHandler() {
    received.push_back(platform::readKeyboardData());
    platform::endOfInterrupt();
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
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        window_ = platform::makeSdlHost();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }  // the window's own start-up events
        previousVector_ = platform::getKeyboardVector();
        platform::setKeyboardVector(platform::vectorOf(&recordingHandler));
        received.clear();
    }
    void TearDown() override {
        platform::setKeyboardVector(previousVector_);
        window_.reset();
    }

    static void queue(const ScriptedKey& key) {
        SDL_Event event{};
        event.type = key.pressed ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = key.pressed ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = key.key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    std::unique_ptr<platform::Host> window_;
    platform::InterruptVector previousVector_ = 0;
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
                  {{{SDL_SCANCODE_RETURN, Down}, {SDL_SCANCODE_RETURN, Up}, {SDL_SCANCODE_ESCAPE, Down},
                    {SDL_SCANCODE_ESCAPE, Up}}},
                  {{0x1C}, {0x9C, 0x01}, {0x81}, {}}},
        // Home tapped, then Down held: Down stays the latest event
        OrderCase{"HomeTappedThenDownHeld",
                  {{{SDL_SCANCODE_HOME, Down}, {SDL_SCANCODE_HOME, Up}, {SDL_SCANCODE_DOWN, Down}}},
                  {{0xE0, 0x47}, {0xE0, 0xC7, 0xE0, 0x50}, {}}},
        OrderCase{"OneTap", {{{SDL_SCANCODE_A, Down}, {SDL_SCANCODE_A, Up}}}, {{0x1E}, {0x9E}, {}}},
        OrderCase{"TwoTapsOfOneKey",
                  {{{SDL_SCANCODE_A, Down}, {SDL_SCANCODE_A, Up}, {SDL_SCANCODE_A, Down}, {SDL_SCANCODE_A, Up}}},
                  {{0x1E}, {0x9E, 0x1E}, {0x9E}, {}}},
        // events that come while earlier ones are held back wait behind them
        OrderCase{"LaterEventsQueueBehind",
                  {{{SDL_SCANCODE_A, Down}, {SDL_SCANCODE_A, Up}, {SDL_SCANCODE_B, Down}}, {{SDL_SCANCODE_B, Up}}},
                  {{0x1E}, {0x9E, 0x30}, {0xB0}, {}}},
        // a release in a later wait than its press is not held
        OrderCase{"ReleaseOfAnEarlierPress",
                  {{{SDL_SCANCODE_A, Down}}, {{SDL_SCANCODE_A, Up}, {SDL_SCANCODE_B, Down}}},
                  {{0x1E}, {0x9E, 0x30}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
