// The mouse pointer, drawn in text: 16 rows of 16 characters, 'K' black, 'W' white, '.' see-through.
#pragma once

#include <filesystem>

#include "state/palette_types.h"

namespace content_compiler {

struct Pointer {
    display::CursorWords image{};  // 1 = white
    display::CursorWords mask{};   // 1 = see-through
};

Pointer readPointer(const std::filesystem::path& dataDir);

}  // namespace content_compiler
