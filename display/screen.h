// The 640 x 480 16-colour screen: mode and palettes, the full-screen background picture, and the
// palette cycle that PALETTE CHANGE steps through.
#pragma once

#include <cstdint>

#include "devices/vga.h"
#include "state/palette_types.h"
#include "state/viewer_state.h"

namespace display {

// Mode 12h, the palette registers and the current palette.
void setUpScreen();
void setPaletteRegisters();
void loadDacPalette();
void nextPalette();
// The palette that an entry of the palette cycle refers to.
const DacPalette& paletteByReference(uint16_t reference);
void drawBackground();

// Calls write(plane) for planes 0 to 3, each with the map mask on that plane alone: the plane rotor starts
// at 0x11 and turns left once a plane, its low four bits the mask.
template <typename Write>
void forEachWritePlane(Write write) {
    auto& rotor = viewerState.planeRotor;
    rotor = 0x11;
    for (int plane = 0; plane < 4; ++plane) {
        devices::vga().setMapMask(rotor & 0x0F);
        write(plane);
        rotor = static_cast<uint8_t>(rotor << 1 | rotor >> 7);
    }
}

}  // namespace display
