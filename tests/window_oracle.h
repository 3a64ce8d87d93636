// An independent picture of what the text window must show: the text's lines laid out by the window's one
// line rule (hosts/window_text.h), placed in ring slots by hand, read from a ring row with wrap-around,
// inverted in the menu's band and laid over plane 0 of the background picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/scanout.h"

namespace testing_support {

// The lines of a text as the viewer counts them (split at LF).
std::vector<std::string> splitLines(const uint8_t* text, size_t size);

// Which text line each of the 24 ring slots holds; -1 for a blank slot.
using SlotLines = std::array<int, 24>;
// Slots as a redraw at ringTop leaves them: slot (ringTop / 1260 + j) mod 24 holds line topLine + j.
SlotLines restingSlots(uint32_t ringTop, int topLine, int lineCount);

// Colour index of every window pixel (560 x 414), window row 0 showing ring row startOffset / 70.
std::vector<uint8_t> expectedWindow(const std::vector<std::string>& lines, const SlotLines& slots, uint32_t startOffset,
                                    bool menu);

// Compares a frame's window area with the expected indices through a palette; the number of pixels that differ.
int windowDifferences(const hosts::Frame& frame, const std::vector<uint8_t>& indices,
                      const std::array<uint8_t, 48>& palette);
// Pixels outside the window that differ from the background picture.
int backgroundDifferences(const hosts::Frame& frame, const std::array<uint8_t, 48>& palette);

}  // namespace testing_support

namespace testing_support {

// The whole screen at rest: the background picture with the window as expectedWindow gives it.
std::vector<uint8_t> expectedScreen(const std::vector<std::string>& lines, const SlotLines& slots, uint32_t startOffset,
                                    bool menu);
// The arrow drawn with its tip at (x, y), cut at the screen's right and bottom edges.
void overlayPointer(std::vector<uint8_t>& screen, int x, int y);
// Pixels of a 640 x 480 frame that differ from the indices through the palette.
int screenDifferences(const hosts::Frame& frame, const std::vector<uint8_t>& indices,
                      const std::array<uint8_t, 48>& palette);

}  // namespace testing_support
