// The pointer's three block steps. The block under the pointer is two bytes wide and 16 rows high in
// each plane; while the pointer is shown, cursorSaveUnder holds exactly what the screen had there, so
// restoring puts back the screen to the bit. The pointer is drawn from the saved block, never from the
// screen, so drawing twice at the same place gives the same picture. Eight pre-shifted copies of the
// sprite give every x position without shifting at draw time.
#include "display/cursor.h"

#include "devices/vga.h"
#include "display/screen.h"
#include "state/viewer_state.h"

namespace display {

namespace {

constexpr int ScreenRowBytes = 80;
constexpr int RightmostFullX = 631;  // from 632 on the block starts in the last byte column

uint8_t& saved(int plane, int row, int byte) { return viewerState.cursorSaveUnder[plane * 32 + row * 2 + byte]; }

// The four saved planes of one byte as the adapter's word.
uint32_t savedWord(int row, int byte) {
    uint32_t word = 0;
    for (int p = 0; p < 4; ++p) word |= uint32_t{saved(p, row, byte)} << (8 * p);
    return word;
}

// Every plane of a byte in one store, which leaves what the four writes through the map mask would leave,
// the rotor and the map mask too; it is done at every blit of the window.
void restoreBlock() {
    auto& s = viewerState;
    auto& vga = devices::vga();
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 2; ++b)  // at the right edge the second byte is the next row's first
            vga.writeWords(s.cursorScreenOffset + ScreenRowBytes * r + b, 1, [&](uint32_t* word) {
                const uint32_t was = *word;
                *word = savedWord(r, b);
                return *word != was;
            });
    s.planeRotor = 0x11;
    vga.setMapMask(0x08);
}

void saveBlock(uint16_t offset) {
    auto& s = viewerState;
    auto& vga = devices::vga();
    for (s.planeRotor = 0; s.planeRotor < 4; ++s.planeRotor) {
        vga.setReadMap(s.planeRotor);
        for (int r = 0; r < 16; ++r) {
            saved(s.planeRotor, r, 0) = vga.read(offset + ScreenRowBytes * r);
            saved(s.planeRotor, r, 1) = vga.read(offset + ScreenRowBytes * r + 1);
        }
    }
    s.cursorScreenOffset = offset;
}

void drawBlock() {
    auto& s = viewerState;
    auto& vga = devices::vga();
    const auto& image = s.cursorImage[s.cursorShift];
    const auto& mask = s.cursorMask[s.cursorShift];
    const bool cutAtRightEdge = s.mouseX > RightmostFullX;
    forEachWritePlane([&](int p) {
        for (int r = 0; r < 16; ++r) {
            uint16_t v = static_cast<uint16_t>(saved(p, r, 0) << 8 | saved(p, r, 1));
            v = static_cast<uint16_t>((v & mask[r]) | image[r]);
            vga.write(s.cursorScreenOffset + ScreenRowBytes * r, static_cast<uint8_t>(v >> 8));
            if (!cutAtRightEdge) vga.write(s.cursorScreenOffset + ScreenRowBytes * r + 1, static_cast<uint8_t>(v));
        }
    });
}

// Block offset and sprite copy for the current mouse position.
void saveAtMouse() {
    auto& s = viewerState;
    s.cursorShift = static_cast<uint16_t>(s.mouseX % 8);
    saveBlock(static_cast<uint16_t>(s.mouseY * ScreenRowBytes + s.mouseX / 8));
}

uint16_t rotateRight(uint16_t w) { return static_cast<uint16_t>(w >> 1 | w << 15); }

}  // namespace

void buildCursorShifts() {
    auto& s = viewerState;
    for (auto* copies : {&s.cursorImage, &s.cursorMask})
        for (int n = 0; n < 112; ++n) (*copies)[(n + 16) / 16][(n + 16) % 16] = rotateRight((*copies)[n / 16][n % 16]);
}

void showCursor() {
    auto& s = viewerState;
    if (s.cursorState != CursorState::Hidden) return;
    saveAtMouse();
    s.cursorState = CursorState::Shown;
}

void hideCursor() {
    auto& s = viewerState;
    if (s.cursorState != CursorState::Shown) return;
    restoreBlock();
    s.cursorState = CursorState::Hidden;
}

void moveCursor() {
    restoreBlock();
    saveAtMouse();
    drawBlock();
}

}  // namespace display
