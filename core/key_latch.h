// The keyboard latch: while installed it takes the keyboard from the platform and keeps the latest key
// event, press or release, as a raw scancode in lastScancode. A key counts as held for as long as its
// make code is the latest event.
#pragma once

#include <cstdint>

namespace core {

inline constexpr uint8_t KeyEsc = 0x01;
inline constexpr uint8_t KeyEnter = 0x1C;
inline constexpr uint8_t KeyHome = 0x47;
inline constexpr uint8_t KeyUp = 0x48;
inline constexpr uint8_t KeyPageUp = 0x49;
inline constexpr uint8_t KeyEnd = 0x4F;
inline constexpr uint8_t KeyDown = 0x50;
inline constexpr uint8_t KeyPageDown = 0x51;

void hookKeyboard();
void unhookKeyboard();
// The interrupt handler; the keyboard controller calls it once per byte.
void keyboardIrq();
// Returns as soon as lastScancode differs from the make code (or the window is being closed).
void waitKeyRelease(uint8_t makeCode);

}  // namespace core
