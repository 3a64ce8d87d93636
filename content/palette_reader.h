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

// The picture whose own colours a palettes.txt may take as its initial palette.
inline constexpr const char* PictureSource = "background.png";

// Refuses every line that breaks the form. A line "initial from background.png" leaves the initial
// palette to the picture's colours and sets *initialFromPicture; without a place to say so, it is refused.
Palettes parsePalettes(const Bytes& bytes, bool* initialFromPicture = nullptr);

}  // namespace content
