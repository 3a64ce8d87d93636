// The page's host: the canvas, the browser's keyboard and mouse, and its animation frames as the refresh.
#pragma once

#include <memory>

#include "hosts/host.h"

namespace platform {

// Presents the console's picture on the page's canvas "#screen" and hands it the page's input. Needs the
// page's Module.page.layout.
std::unique_ptr<Host> makeWebHost(Console& console);

}  // namespace platform
