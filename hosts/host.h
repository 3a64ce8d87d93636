// The outside world of the machine: the passing of time, the display's refresh, input from the user,
// and the window's close button. Two backends stand behind it: a real window (SDL2) and a headless
// machine with a virtual clock that tests and the replay runner drive.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int RefreshHz = 60;

class Host {
public:
    virtual ~Host() = default;
    // Returns at the start of the next vertical retrace; a call made during one waits for the next.
    // Input that arrives meanwhile is delivered to the keyboard controller and the mouse driver.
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
