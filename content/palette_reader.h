// The colour sets of palettes.txt: the palette at start, the three the reader switches between, and the
// palette registers.
#pragma once

#include "content/text_file.h"
#include "state/palette_types.h"

namespace content {

struct Palettes {
    display::DacPalette initial{};
    display::DacPalette paletteA{};
    display::DacPalette paletteB{};
    display::DacPalette paletteC{};
    display::PaletteRegisters registers{};
    bool operator==(const Palettes&) const = default;
};

inline constexpr const char* PaletteFile = "palettes.txt";

Palettes parsePalettes(const Bytes& bytes);

}  // namespace content
