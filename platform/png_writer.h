// Pictures of the screen as the user sees it, written as RGB PNG files.
#pragma once

#include <string>

#include "platform/scanout.h"

namespace platform {

// False when the file cannot be written, with errno saying why.
bool writePng(const std::string& path, const Frame& frame);

// The adapter's current scan-out, written as a PNG.
bool writeScreenshot(const std::string& path);

}  // namespace platform
