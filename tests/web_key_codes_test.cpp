// The page's key positions (KeyboardEvent.code) against SDL's names for the same keys, so that the page
// and the window hand the keyboard controller the same scancodes; one case at each end of every run.
#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/key_names.h"
#include "hosts/web/key_codes.h"

namespace {

struct KeyPair {
    const char* code;
    const char* sdlName;
};

class WebKeyCodes : public testing::TestWithParam<KeyPair> {};

TEST_P(WebKeyCodes, SameScancodeAsTheWindow) {
    const int expected = hosts::hostScancodeFromName(GetParam().sdlName);
    ASSERT_GE(expected, 0) << GetParam().sdlName;
    EXPECT_EQ(hosts::hostScancodeFromKeyCode(GetParam().code), expected) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(EveryRun, WebKeyCodes,
                         testing::Values(KeyPair{"KeyA", "A"}, KeyPair{"KeyZ", "Z"}, KeyPair{"Digit1", "1"},
                                         KeyPair{"Digit0", "0"}, KeyPair{"Enter", "Return"},
                                         KeyPair{"Escape", "Escape"}, KeyPair{"Backslash", "\\"},
                                         KeyPair{"Semicolon", ";"}, KeyPair{"CapsLock", "CapsLock"},
                                         KeyPair{"F1", "F1"}, KeyPair{"F6", "F6"}, KeyPair{"F12", "F12"},
                                         KeyPair{"Home", "Home"}, KeyPair{"PageDown", "PageDown"},
                                         KeyPair{"ArrowDown", "Down"}, KeyPair{"ArrowUp", "Up"},
                                         KeyPair{"NumpadEnter", "Keypad Enter"}, KeyPair{"Numpad1", "Keypad 1"},
                                         KeyPair{"Numpad0", "Keypad 0"}, KeyPair{"NumpadDecimal", "Keypad ."},
                                         KeyPair{"ContextMenu", "Application"}, KeyPair{"ControlLeft", "Left Ctrl"},
                                         KeyPair{"ShiftLeft", "Left Shift"}, KeyPair{"MetaRight", "Right GUI"}));

TEST(WebKeyCodes, KeysThePcLacksHaveNone) {
    EXPECT_EQ(hosts::hostScancodeFromKeyCode("AudioVolumeUp"), -1);
    EXPECT_EQ(hosts::hostScancodeFromKeyCode(""), -1);
}

}  // namespace
