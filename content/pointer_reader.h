// The mouse pointer, drawn in text: 16 rows of 16 characters, 'K' black, 'W' white, '.' see-through.
#pragma once

#include "content/text_file.h"
#include "state/palette_types.h"

namespace content {

struct Pointer {
    display::CursorWords image{};  // 1 = white
    display::CursorWords mask{};   // 1 = see-through
    bool operator==(const Pointer&) const = default;
};

inline constexpr const char* PointerFile = "pointer.txt";

Pointer parsePointer(const Bytes& bytes);

}  // namespace content
