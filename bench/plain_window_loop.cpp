/*
 * Composes the text window row by row in one plain loop, taking the text from a moving ring offset
 * and the ground from the same offset the words go to.
 */
#include "bench/plain_window_loop.h"

#include "devices/vga.h"
#include "display/text_ring.h"
#include "display/text_window.h"

namespace bench {

void plainWindowLoop(uint32_t* __restrict words, const uint8_t* __restrict ring, const uint8_t* __restrict ground,
                     uint32_t start, int bandFirst, int bandLast) {
    uint32_t src = start;
    for (int y = 0; y < display::WindowRows; ++y) {
        const uint8_t invert = y >= bandFirst && y <= bandLast ? 0xFF : 0x00;
        const uint32_t row = display::WindowScreenOffset + devices::GraphicsRowBytes * y;
        uint32_t* __restrict out = words + row;
        const uint8_t* __restrict text = ring + src;
        const uint8_t* __restrict under = ground + row;
        for (uint32_t i = 0; i < display::SlotRowBytes; ++i)
            out[i] = static_cast<uint8_t>(text[i] ^ invert) * 0x01010101u | under[i];
        // The offset wraps only between rows, so start must lie on a row boundary: a row
        // straddling the ring's end would be read past it.
        src = (src + display::SlotRowBytes) % display::RingBytes;
    }
}

}  // namespace bench
