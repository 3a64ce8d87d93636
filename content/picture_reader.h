// The background picture: a 640 x 480 palette PNG of at most 16 colours, turned into the four bit
// planes of display memory.
#pragma once

#include "content/text_file.h"

namespace content {

// 4 planes of 38,400 bytes, plane 0 first; plane p holds bit p of each pixel's colour index, row y at
// byte 80y, bit 7 the leftmost pixel of a byte.
inline constexpr const char* PictureFile = "background.png";

Bytes decodeBackground(const Bytes& file);

}  // namespace content
