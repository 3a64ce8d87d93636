// The real window: SDL2 presents the display memory, paces the refresh and brings in keys and mouse.
#pragma once

#include <memory>

#include "hosts/host.h"

namespace platform {

// Opens the window on the machine's console, which must outlive it; throws std::runtime_error with SDL's
// reason when no display can be had.
std::unique_ptr<Host> makeSdlHost(Console& console);

}  // namespace platform
