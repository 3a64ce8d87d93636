// Writes the picture as a 4-bit indexed PNG whose palette is the 16 colours of the screen.
#pragma once

#include <string>

#include "canvas.h"

namespace background {

// Returns false (with a message on stderr) when the file cannot be written.
bool writeIndexedPng(const Canvas& canvas, const std::string& path);

}  // namespace background
