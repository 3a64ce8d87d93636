// The background picture written back as a file: a 640 x 480 PNG of 16 palette colours, the palette
// being the initial one.
#pragma once

#include "content/text_file.h"
#include "state/palette_types.h"

namespace content {

// planes as readBackground gives them; the PNG file's bytes, empty when libpng fails.
Bytes encodeBackground(const Bytes& planes, const display::DacPalette& palette);

}  // namespace content
