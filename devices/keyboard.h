// The keyboard controller and its interrupt, stood in for. The host's key events become the bytes of
// PC scan code set 1 that the controller would deliver, and each byte raises "interrupt 9": the handler
// installed in the keyboard vector runs with the byte waiting at the data port.
#pragma once

#include <array>
#include <cstdint>

namespace devices {

// The make codes of scan code set 1 that the programs look for; a key's break code adds 0x80.
inline constexpr uint8_t KeyEsc = 0x01;
inline constexpr uint8_t KeyEnter = 0x1C;
inline constexpr uint8_t KeyHome = 0x47;
inline constexpr uint8_t KeyUp = 0x48;
inline constexpr uint8_t KeyPageUp = 0x49;
inline constexpr uint8_t KeyEnd = 0x4F;
inline constexpr uint8_t KeyDown = 0x50;
inline constexpr uint8_t KeyPageDown = 0x51;

using InterruptHandler = void (*)();
// A handler reference as the vector table holds it (segment and offset in 32 bits).
using InterruptVector = uint32_t;

InterruptVector getKeyboardVector();
void setKeyboardVector(InterruptVector vector);
InterruptVector vectorOf(InterruptHandler handler);

// Port 60h, as read by a handler.
uint8_t readKeyboardData();
// Port 20h, non-specific end of interrupt.
void endOfInterrupt();

// The set-1 bytes of one key event, at most six (Pause).
struct ScancodeBytes {
    std::array<uint8_t, 6> bytes{};
    int count = 0;
};

// Translates a host key by its physical position (SDL scancode numbering, the USB usage ids).
// Keys without a set-1 code give no bytes; Pause gives its whole sequence on press and none on release.
ScancodeBytes translateKey(int hostScancode, bool pressed);

// A key event from the host: its bytes go through the controller in order, one interrupt each.
void hostKeyEvent(int hostScancode, bool pressed);
// One byte from the controller: it waits at the data port while interrupt 9 runs.
void keyboardControllerSend(uint8_t byte);

// The BIOS keyboard service (interrupt 16h) fed by the BIOS's own interrupt 9 handler, in force
// whenever no program has taken the vector.
struct BiosKey {
    uint8_t scancode;
    char character;  // 0 for keys without one
};
bool biosKeyAvailable();
BiosKey biosReadKey();
void biosFlushKeys();

}  // namespace devices
