// The colour sets of palettes.txt: the palette at start, the three the reader switches between, and the
// palette registers.
#pragma once

#include <filesystem>

#include "state/palette_types.h"

namespace content_compiler {

struct Palettes {
    display::DacPalette initial{};
    display::DacPalette paletteA{};
    display::DacPalette paletteB{};
    display::DacPalette paletteC{};
    display::PaletteRegisters registers{};
};

Palettes readPalettes(const std::filesystem::path& dataDir);

}  // namespace content_compiler
