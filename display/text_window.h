// The text window (screen x 80-639, y 8-421): composed from the text ring over plane 0 of the background
// picture, with the menu's selection band inverted, and the steps of a one-line scroll.
#pragma once

#include <cstdint>

namespace display {

inline constexpr uint32_t WindowScreenOffset = 8 * 80 + 10;  // byte of the window's top-left pixel
inline constexpr int WindowRows = 414;
inline constexpr int BandFirstRow = 196;
inline constexpr int BandLastRow = 213;

// The ways a window row can be composed: one for any processor (SSE2 where built for it), and a wider one
// for those with AVX2. Both write the same words; the best the processor offers is chosen when the
// program runs.
enum class BlitPath { Plain, Avx2 };
BlitPath bestBlitPath();

// start: ring offset of the ring row shown in window row 0, a multiple of 70.
void blitWindow(uint32_t start, BlitPath path = bestBlitPath());
uint32_t previousSlot(uint32_t offset);

// A one-line scroll in the view in force: how many steps, and how far each moves the ring row shown at
// the window's top.
struct ScrollSteps {
    int count;
    uint32_t bytes;
};
ScrollSteps scrollSteps();
// Draws the line that scrolls in into the spare slot, the one before ringTop.
void rasteriseIncoming(int16_t line);

}  // namespace display
