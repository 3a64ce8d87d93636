// The page's host: the canvas, the browser's keyboard and mouse, and its animation frames as the refresh.
#pragma once

#include <memory>

#include "platform/host.h"

namespace hosts::web {

// Needs the page's canvas "#screen" and its Module.page.layout.
std::unique_ptr<platform::Host> makeWebHost();

}  // namespace hosts::web
