// The keyboard as the latch sees it: host keys translated by position into scan code set 1, the
// latch's filter, its removal, and the wait for a key's release.
#include <gtest/gtest.h>

#include <vector>

#include "core/key_latch.h"
#include "devices/keyboard.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/key_names.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"

namespace {

// Turns host key names into scan code bytes and checks them at two levels. The translation test
// compares the bytes of a press and a release directly, while the latch tests send key events
// through the devices with the hook installed and read viewerState.lastScancode. That field holds
// the last code the latch kept, so the order of presses and releases within a test matters. The
// wait for a release is measured on the machine's scheduled time.
std::vector<uint8_t> bytesOf(const char* keyName, bool pressed) {
    const devices::ScancodeBytes sent = devices::translateKey(hosts::hostScancodeFromName(keyName), pressed);
    return {sent.bytes.begin(), sent.bytes.begin() + sent.count};
}

struct KeyCase {
    const char* name;
    std::vector<uint8_t> press;
};

TEST(KeyTranslation, EveryKeyTheViewerActsOnInBothBlocks) {
    const KeyCase cases[] = {
        {"Escape", {0x01}},     {"Return", {0x1C}},     {"Keypad Enter", {0xE0, 0x1C}},
        {"F1", {0x3B}},         {"F2", {0x3C}},         {"F3", {0x3D}},
        {"F4", {0x3E}},         {"F5", {0x3F}},         {"F6", {0x40}},
        {"Home", {0xE0, 0x47}}, {"Up", {0xE0, 0x48}},   {"PageUp", {0xE0, 0x49}},
        {"End", {0xE0, 0x4F}},  {"Down", {0xE0, 0x50}}, {"PageDown", {0xE0, 0x51}},
        {"Keypad 7", {0x47}},   {"Keypad 8", {0x48}},   {"Keypad 9", {0x49}},
        {"Keypad 1", {0x4F}},   {"Keypad 2", {0x50}},   {"Keypad 3", {0x51}},
        {"Left Shift", {0x2A}}, {"A", {0x1E}},          {"Left GUI", {0xE0, 0x5B}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytesOf(c.name, true), c.press);
        std::vector<uint8_t> release = c.press;
        // Only the last byte takes the release bit: Home goes from E0 47 to E0 C7 with its prefix
        // unchanged.
        release.back() |= 0x80;
        EXPECT_EQ(bytesOf(c.name, false), release);
    }
    // Pause sends its press and release codes together when pressed, so letting go adds nothing.
    EXPECT_EQ(bytesOf("Pause", true), (std::vector<uint8_t>{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}));
    EXPECT_TRUE(bytesOf("Pause", false).empty());
}

class Latch : public testing_support::HeadlessViewerTest {
protected:
    void SetUp() override {
        HeadlessViewerTest::SetUp();
        core::hookKeyboard();
    }
    void TearDown() override {
        core::unhookKeyboard();
        HeadlessViewerTest::TearDown();
    }
    void key(const char* name, bool pressed) { devices::hostKeyEvent(hosts::hostScancodeFromName(name), pressed); }
};

TEST_F(Latch, GreyAndKeypadCursorKeysLatchTheSameCodes) {
    EXPECT_EQ(viewerState.lastScancode, 0);
    key("Up", true);
    EXPECT_EQ(viewerState.lastScancode, 0x48);
    key("Up", false);
    EXPECT_EQ(viewerState.lastScancode, 0xC8);
    key("Keypad 8", true);
    EXPECT_EQ(viewerState.lastScancode, 0x48);
}

TEST_F(Latch, KeepsCodesBelowFiveAAndDropsTheRest) {
    for (int code = 0; code < 256; ++code) {
        viewerState.lastScancode = 0x77;  // a value no byte below sets
        devices::keyboardControllerSend(static_cast<uint8_t>(code));
        // The release bit is masked off before the limit applies: 0x59 and 0xD9 are kept, 0x5A and
        // 0xDA are not. The prefix 0xE0 masks to 0x60 and is dropped too, which is why grey Up and
        // keypad Up latch the same 0x48.
        const bool kept = (code & 0x7F) < 0x5A;
        EXPECT_EQ(viewerState.lastScancode, kept ? code : 0x77) << code;
    }
}

TEST_F(Latch, TypematicRepeatsKeepAHeldKeyAndAnotherKeyEndsIt) {
    key("Down", true);
    key("Down", true);  // the host's key repeat
    EXPECT_EQ(viewerState.lastScancode, 0x50);
    key("Left Shift", true);
    EXPECT_EQ(viewerState.lastScancode, 0x2A);
    key("Left Shift", false);
    EXPECT_EQ(viewerState.lastScancode, 0xAA);
}

TEST_F(Latch, RemovedLatchSeesNothingAndTheBiosGetsTheKeys) {
    key("F5", true);
    core::unhookKeyboard();
    key("F5", false);
    key("A", true);
    EXPECT_EQ(viewerState.lastScancode, 0x3F);
    EXPECT_TRUE(devices::biosKeyAvailable());
    // Empties the key that A's press left, so the last check can tell that A's release adds none.
    devices::biosFlushKeys();
    core::hookKeyboard();
    key("A", false);
    EXPECT_EQ(viewerState.lastScancode, 0x9E);
    EXPECT_FALSE(devices::biosKeyAvailable());
}

TEST_F(Latch, WaitForReleaseEndsAtTheReleaseOrAtAnyOtherKey) {
    key("F2", true);
    // Both events are queued before the wait, since that call returns only when it ends. Times are
    // absolute: the second wait begins at 2,000,000 and its event at 3,000,000 ends it at exactly
    // that time.
    machine.schedule(1000'000, [this] { key("F2", true); });  // repeats keep it waiting
    machine.schedule(2000'000, [this] { key("F2", false); });
    core::waitKeyRelease(0x3C);
    EXPECT_EQ(machine.nowMicroseconds(), 2000'000u);
    EXPECT_EQ(viewerState.lastScancode, 0xBC);

    key("F2", true);
    machine.schedule(3000'000, [this] { key("Escape", true); });
    core::waitKeyRelease(0x3C);
    EXPECT_EQ(machine.nowMicroseconds(), 3000'000u);
}

}  // namespace
