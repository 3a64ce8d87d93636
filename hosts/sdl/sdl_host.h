// The real window: SDL2 presents the console's picture, paces the refresh and brings in keys and mouse.
#pragma once

#include <memory>
#include <stdexcept>

#include "hosts/host.h"

namespace hosts {

// SDL found no display and fell back, unasked, to a video driver that shows nothing.
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // the first size as a whole multiple of 640 x 480; 0: 2 when the screen has room, else 1
};

// Opens the window on the machine's console, which must outlive it; throws NoDisplay, or
// std::runtime_error with SDL's reason when no window can be had.
std::unique_ptr<Host> makeSdlHost(Console& console, const WindowOptions& options = {});

}  // namespace hosts
