// The keyboard latch: while installed it takes the keyboard from the platform and keeps the latest key
// event, press or release, as a raw scancode in lastScancode. A key counts as held for as long as its
// make code is the latest event.
#pragma once

#include <cstdint>

#include "devices/keyboard.h"

namespace core {

using devices::KeyDown;
using devices::KeyEnd;
using devices::KeyEnter;
using devices::KeyEsc;
using devices::KeyHome;
using devices::KeyPageDown;
using devices::KeyPageUp;
using devices::KeyUp;

void hookKeyboard();
void unhookKeyboard();
// The interrupt handler; the keyboard controller calls it once per byte.
void keyboardIrq();
// Returns as soon as lastScancode differs from the make code (or the window is being closed).
void waitKeyRelease(uint8_t makeCode);

}  // namespace core
