// A picture as indices into a palette of its own colours, as GIF holds it: exact for any screen of the
// viewer's, which never shows more than 256 colours at once.
#pragma once

#include <cstdint>

#include "hosts/frame.h"

namespace hosts {

// Writes an index a pixel (rows `stride` bytes apart) and the colours as 0xFFRRGGBB, the rest of the 256
// entries black; false when the picture holds more than 256 colours.
bool toIndexed(const Frame& picture, uint8_t* indices, int stride, uint32_t palette[256]);

}  // namespace hosts
