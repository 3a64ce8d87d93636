// The door to the host: the passing of time, the display's refresh, input from the user, and the
// window's close button. Each backend (a real window with SDL2, a headless machine with a virtual clock
// that tests and the replay runner drive) stands behind Host; the machine it runs stands behind Console.
#pragma once

#include <cstdint>

#include "hosts/frame.h"

namespace platform {

inline constexpr int RefreshHz = 60;

// The machine as a host sees it: a screen whose picture it presents, and a keyboard and a mouse that take
// what the user does.
class Console {
public:
    virtual ~Console() = default;
    // The screen's picture, when it differs from the one taken last (the first call always gives one);
    // false, with the frame untouched, when it does not.
    virtual bool takeChangedFrame(Frame& frame) = 0;
    // A key by its physical position, numbered as the USB usage ids (SDL's scancodes).
    virtual void keyEvent(int hostScancode, bool pressed) = 0;
    // The pointer in 640 x 480 screen pixels, unclamped.
    virtual void mouseMotion(int x, int y) = 0;
    // 0 left, 1 right, 2 middle.
    virtual void mouseButton(int button, bool down) = 0;
};

class Host {
public:
    virtual ~Host() = default;
    // Returns at the start of the next vertical retrace; a call made during one waits for the next.
    // Input that arrives meanwhile is delivered to the machine's keyboard and mouse.
    virtual void waitRetrace() = 0;
    // Sleeps until an input event has been delivered or the next refresh is due, whichever comes first.
    virtual void waitInput() = 0;
    // Time since the machine started, on the backend's clock.
    virtual uint64_t nowMicroseconds() const = 0;
    // The user asked to close the window; stays set once set.
    virtual bool closeRequested() const = 0;
};

Host& host();
void setHost(Host* backend);

}  // namespace platform
