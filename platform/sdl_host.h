// The real window: SDL2 presents the display memory, paces the refresh and brings in keys and mouse.
#pragma once

#include <memory>

#include "platform/host.h"

namespace platform {

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // the first size as a whole multiple of 640 x 480; 0: 2 when the screen has room, else 1
};

// Opens the window; throws std::runtime_error with SDL's reason when no display can be had.
std::unique_ptr<Host> makeSdlHost(const WindowOptions& options = {});

}  // namespace platform
