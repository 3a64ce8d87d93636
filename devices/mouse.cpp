// The driver's state: the clamped position, held buttons, and presses latched until the next poll.
#include "devices/mouse.h"

#include <algorithm>

namespace devices {

namespace {

struct MouseDriver {
    bool present = true;
    int rawX = 0, rawY = 0;
    int16_t minX = 0, maxX = 639, minY = 0, maxY = 479;
    uint16_t held = 0;
    uint16_t pressedSincePoll = 0;
};

MouseDriver driver;

int16_t clampTo(int v, int16_t lo, int16_t hi) {
    return static_cast<int16_t>(std::clamp<int>(v, lo, std::max(lo, hi)));
}

}  // namespace

uint16_t mouseReset() {
    if (!driver.present) return 0;
    // A reset puts the pointer in the middle of the screen, as the driver did, until the host moves it.
    driver.rawX = 320;
    driver.rawY = 240;
    driver.minX = 0;
    driver.maxX = 639;
    driver.minY = 0;
    driver.maxY = 479;
    driver.pressedSincePoll = 0;
    return MouseDriverInstalled;
}

void mouseSetRangeX(int16_t minimum, int16_t maximum) {
    if (!driver.present) return;
    driver.minX = minimum;
    driver.maxX = maximum;
}

void mouseSetRangeY(int16_t minimum, int16_t maximum) {
    if (!driver.present) return;
    driver.minY = minimum;
    driver.maxY = maximum;
}

MouseReading mouseRead() {
    if (!driver.present) return {0, 0, 0};
    const MouseReading reading{static_cast<uint16_t>(driver.held | driver.pressedSincePoll),
                               clampTo(driver.rawX, driver.minX, driver.maxX),
                               clampTo(driver.rawY, driver.minY, driver.maxY)};
    driver.pressedSincePoll = 0;
    return reading;
}

void hostMouseMotion(int x, int y) {
    driver.rawX = x;
    driver.rawY = y;
}

void hostMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    const uint16_t bit = static_cast<uint16_t>(1u << button);
    if (down) {
        driver.held |= bit;
        driver.pressedSincePoll |= bit;
    } else {
        driver.held &= static_cast<uint16_t>(~bit);
    }
}

void setMouseDriverPresent(bool present) {
    driver = MouseDriver{};
    driver.present = present;
}

}  // namespace devices
