// The ring of rasterised text lines: 24 slots of 18 rows of 70 bytes, read as 432 bitmap rows with
// wrap-around. 23 slots are visible at a time; the 24th is where the next line to scroll in is drawn.
#pragma once

#include <array>
#include <cstdint>

namespace display {

inline constexpr uint32_t SlotRowBytes = 70;
inline constexpr uint32_t SlotRows = 18;
inline constexpr uint32_t SlotBytes = SlotRowBytes * SlotRows;  // 1,260
inline constexpr uint32_t RingSlots = 24;
inline constexpr uint32_t RingBytes = SlotBytes * RingSlots;  // 30,240

using TextRing = std::array<uint8_t, RingBytes>;
extern TextRing textRing;

}  // namespace display
