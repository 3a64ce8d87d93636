// Browser key positions (KeyboardEvent.code) as the host scancodes the keyboard controller takes (the
// USB usage ids, as SDL numbers them), so that every keyboard layout works as it does in the window.
#pragma once

namespace hosts {

// -1 for a code the PC keyboard has no key for.
int hostScancodeFromKeyCode(const char* code);

}  // namespace hosts
