// The text window (hosts::TextWindow): composed from the text ring over plane 0 of the background
// picture, with the menu's selection band inverted, and the steps of a one-line scroll.
#pragma once

#include <cstdint>

#include "hosts/screen_geometry.h"

namespace display {

using hosts::SelectionBand;
using hosts::TextWindow;

// The byte of the window's top-left pixel in a plane of 80 bytes a row.
inline constexpr uint32_t WindowScreenOffset = TextWindow.y0 * 80 + TextWindow.x0 / 8;
inline constexpr int WindowRows = TextWindow.height();
inline constexpr int BandFirstRow = SelectionBand.y0 - TextWindow.y0;  // window rows
inline constexpr int BandLastRow = SelectionBand.y1 - TextWindow.y0;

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
