// The headless machine's key names are the window's: every name SDL gives a key, in any letter case,
// names the same key, and names SDL does not know name none.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "hosts/headless/key_names.h"

namespace {

TEST(KeyNames, EveryNameOfTheWindowNamesTheSameKey) {
    int named = 0;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
        if (name.empty()) continue;
        ++named;
        const int expected = SDL_GetScancodeFromName(name.c_str());
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(hosts::hostScancodeFromName(name.c_str()), expected) << name;
        EXPECT_EQ(hosts::hostScancodeFromName(lower.c_str()), expected) << lower;
    }
    EXPECT_GT(named, 100);
}

TEST(KeyNames, UnknownNamesNameNoKey) {
    for (const char* name : {"", "Downn", "Keypad", "F25", "Left  Shift"}) {
        EXPECT_EQ(SDL_GetScancodeFromName(name), SDL_SCANCODE_UNKNOWN) << name;
        EXPECT_EQ(hosts::hostScancodeFromName(name), -1) << name;
    }
}

}  // namespace
