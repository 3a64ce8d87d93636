// The 640 x 480 16-colour screen: mode and palettes, the full-screen background picture, and the
// palette cycle that PALETTE CHANGE steps through.
#pragma once

#include <cstdint>

#include "state/palette_types.h"

namespace display {

// Mode 12h, the palette registers and the current palette.
void setUpScreen();
void setPaletteRegisters();
void loadDacPalette();
void nextPalette();
// The palette that an entry of the palette cycle refers to.
const DacPalette& paletteByReference(uint16_t reference);
void drawBackground();

}  // namespace display
