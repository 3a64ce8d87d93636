// The 640 x 480 16-colour screen: mode and palettes, the full-screen background picture, and the
// palette cycle that PALETTE CHANGE steps through.
#pragma once

#include "state/palette_types.h"

namespace display {

// Mode 12h, the palette registers and the current palette.
void setUpScreen();
void setPaletteRegisters();
void loadDacPalette();
void nextPalette();
void drawBackground();

}  // namespace display
