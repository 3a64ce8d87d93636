// Screen set-up and palettes.
#include "display/screen.h"

#include "devices/vga.h"
#include "state/viewer_state.h"

namespace display {

void setPaletteRegisters() { devices::vga().setPaletteRegisters(viewerState.paletteRegisterTable); }

void loadDacPalette() {
    auto& vga = devices::vga();
    vga.setDacWriteIndex(0);
    for (uint8_t component : viewerState.currentPalette) vga.writeDacData(component);
}

void setUpScreen() {
    // The mode set comes first because it loads default palette registers and DAC colours, which
    // the two calls after it replace.
    devices::vga().setMode(devices::Graphics640x480);
    setPaletteRegisters();
    loadDacPalette();
}

// The palette that an entry of the palette cycle refers to.
const DacPalette& paletteByReference(uint16_t reference) {
    auto& s = viewerState;
    switch (reference) {
    case PaletteBRef:
        return s.paletteB;
    case PaletteCRef:
        return s.paletteC;
    default:
        return s.paletteA;
    }
}

void nextPalette() {
    auto& s = viewerState;
    ++s.paletteCursor;
    // The cursor moves before the test, so an end marker wraps to entry 0 at once and that entry's
    // palette is loaded in the same call.
    if (s.paletteCycle[s.paletteCursor] == PaletteCycleEnd) s.paletteCursor = 0;
    s.currentPalette = paletteByReference(s.paletteCycle[s.paletteCursor]);
    loadDacPalette();
}

void drawBackground() {
    auto& s = viewerState;
    auto& vga = devices::vga();
    // The picture holds its planes one after another, so plane 2 starts at 2 * PlaneBytes.
    forEachWritePlane([&](int plane) { vga.writeBlock(0, s.backgroundPicture + plane * PlaneBytes, PlaneBytes); });
}

}  // namespace display
