// The background picture: a 640 x 480 palette PNG, turned into the four bit planes of display memory.
// Its pixels are taken by their colours, so that a picture an image program saved again (the palette in
// another order, more entries) shows as it looked.
#pragma once

#include <optional>

#include "content/text_file.h"
#include "state/palette_types.h"

namespace content {

// 4 planes of 38,400 bytes, plane 0 first; plane p holds bit p of each pixel's colour index, row y at
// byte 80y, bit 7 the leftmost pixel of a byte.
inline constexpr const char* PictureFile = "background.png";

// Each pixel gets the index whose colour in `initial` is the pixel's colour in the PNG's palette (its
// own index when that one has it); refuses a colour `initial` lacks, at the first place it is used.
// Without a palette to go by, the indices are taken as they are, 0 to 15.
Bytes decodeBackground(const Bytes& file, const std::optional<display::DacPalette>& initial = std::nullopt);

// The PNG palette's first 16 colours as the nearest 6-bit values: the initial palette of a palettes.txt
// that says "initial from background.png".
display::DacPalette backgroundColours(const Bytes& file);

}  // namespace content
