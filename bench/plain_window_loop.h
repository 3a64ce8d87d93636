// The floor for the window compositor: the plain loop a careful engineer writes for it, built for the
// machine it runs on (bench/render.cmake compiles it with -O3 -march=native).
#pragma once

#include <cstdint>

namespace bench {

// The window's words from ring offset start (a multiple of 70): for every byte of every row, the text
// (inverted in rows bandFirst to bandLast) copied over the word's four bytes, the ground in plane 0; into
// words laid out as the adapter's memory, one word per byte offset.
void plainWindowLoop(uint32_t* __restrict words, const uint8_t* __restrict ring, const uint8_t* __restrict ground,
                     uint32_t start, int bandFirst, int bandLast);

}  // namespace bench
