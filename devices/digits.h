// Digits as the C library reads them: the one rule for numbers typed at the set-up screen and written in
// the files.
#pragma once

namespace devices {

// The value of a digit in a base up to 16 (letters in either case), or -1 when it is none in that base.
constexpr int digitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

}  // namespace devices
