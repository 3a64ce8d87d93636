// The mouse driver (interrupt 33h), stood in for: reset, ranges and polling in screen pixels of the
// 640 x 480 mode. The host reports motion and buttons; a press that comes and goes between two polls is
// still reported by the next poll, so no click is lost.
#pragma once

#include <cstdint>

namespace devices {

inline constexpr uint16_t MouseDriverInstalled = 0xFFFF;

struct MouseReading {
    uint16_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
    int16_t x;
    int16_t y;
};

// Driver functions 0, 7, 8 and 3.
uint16_t mouseReset();
void mouseSetRangeX(int16_t minimum, int16_t maximum);
void mouseSetRangeY(int16_t minimum, int16_t maximum);
MouseReading mouseRead();

// Host side.
void hostMouseMotion(int x, int y);           // in 640 x 480 screen pixels, unclamped
void hostMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle
// Whether a driver answers at all; with none, every function has no effect and reads report nothing.
void setMouseDriverPresent(bool present);

}  // namespace devices
