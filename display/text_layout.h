// Text layout: counting and finding the lines of the current text, and drawing a line with the 8 x 16 font
// into a slot of the text ring, as hosts/window_text.h lays it out.
#pragma once

#include <cstdint>
#include <optional>

namespace display {

void countLines();
// Offset in the current text of the first byte of line renderLine, or none when there is no such line.
std::optional<uint32_t> findLineStart();
// slot: ring offset of the slot, a multiple of the slot size.
void rasteriseLine(uint32_t slot);
void drawGlyph(uint8_t code, uint32_t place);
void clearSlot(uint32_t slot);
void renderWindowLines();

}  // namespace display
