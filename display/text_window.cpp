// The window compositor and the steps of the smooth one-line scrolls. The ring rows stay where they were
// drawn: a scroll only moves the ring row shown at the window's top, two rows a step in the menu (9 steps)
// and nine rows a step in an article (2 steps).
#include "display/text_window.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "devices/vga.h"
#include "display/cursor.h"
#include "display/text_layout.h"
#include "display/text_ring.h"
#include "state/viewer_state.h"

namespace display {

TextRing textRing{};

namespace {

#if defined(__SSE2__)
// The words of the bytes in t (the text, inverted already) over g, four words for every four bytes: stores
// the first `groups` groups of four at words, and gathers in changed the bits that differ from before.
void storeGroups(uint32_t* words, __m128i t, __m128i g, int groups, __m128i& changed) {
    const __m128i low = _mm_unpacklo_epi8(g, t), high = _mm_unpackhi_epi8(g, t);
    const __m128i lowT = _mm_unpacklo_epi8(t, t), highT = _mm_unpackhi_epi8(t, t);
    const __m128i four[4] = {_mm_unpacklo_epi16(low, lowT), _mm_unpackhi_epi16(low, lowT),
                             _mm_unpacklo_epi16(high, highT), _mm_unpackhi_epi16(high, highT)};
    for (int k = 0; k < groups; ++k) {
        auto* at = reinterpret_cast<__m128i*>(words + 4 * k);
        changed = _mm_or_si128(changed, _mm_xor_si128(_mm_loadu_si128(at), four[k]));
        _mm_storeu_si128(at, four[k]);
    }
}
#endif

// The window's two plane writes of one row in one pass: text t (inverted in the band) over ground g
// gives plane 0 t | g and planes 1 to 3 t, so every word is whole: t | g, t, t, t from plane 0 up.
// Returns whether any word changed.
bool composeRow(uint32_t* words, const uint8_t* text, const uint8_t* ground, uint8_t invert) {
#if defined(__SSE2__)
    const __m128i flip = _mm_set1_epi8(static_cast<char>(invert));
    __m128i changed = _mm_setzero_si128();
    uint32_t i = 0;
    for (; i + 16 <= SlotRowBytes; i += 16) {
        const __m128i t = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)), flip);
        const __m128i g = _mm_or_si128(t, _mm_loadu_si128(reinterpret_cast<const __m128i*>(ground + i)));
        storeGroups(words + i, t, g, 4, changed);
    }
    // The last six bytes, in eight from two bytes back (70 is no multiple of 16).
    i = SlotRowBytes - 8;
    const __m128i t = _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + i)), flip);
    const __m128i g = _mm_or_si128(t, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ground + i)));
    storeGroups(words + i, t, g, 2, changed);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(changed, _mm_setzero_si128())) != 0xFFFF;
#else
    uint32_t changed = 0;
    for (uint32_t i = 0; i < SlotRowBytes; ++i) {
        const uint8_t t = text[i] ^ invert;
        const uint32_t word = t * 0x01010101u | ground[i];
        changed |= words[i] ^ word;
        words[i] = word;
    }
    return changed != 0;
#endif
}

}  // namespace

void blitWindow(uint32_t start) {
    hideCursor();
    auto& vga = platform::vga();
    const bool menu = viewerState.viewMode == ViewMode::Menu;
    uint32_t src = start % RingBytes;
    uint32_t dst = WindowScreenOffset;
    const uint8_t* bg = viewerState.backgroundPicture + WindowScreenOffset;
    for (int y = 0; y < WindowRows; ++y) {
        const uint8_t invert = (menu && y >= BandFirstRow && y <= BandLastRow) ? 0xFF : 0x00;
        vga.writeWords(dst, SlotRowBytes,
                       [&](uint32_t* words) { return composeRow(words, &textRing[src], bg, invert); });
        src = (src + SlotRowBytes) % RingBytes;
        dst += platform::GraphicsRowBytes;
        bg += platform::GraphicsRowBytes;
    }
    vga.setMapMask(0x0E);  // as the second write of a row leaves it
    showCursor();
}

uint32_t previousSlot(uint32_t offset) { return offset == 0 ? RingBytes - SlotBytes : offset - SlotBytes; }

ScrollSteps scrollSteps() {
    if (viewerState.viewMode == ViewMode::Menu) return {9, 2 * SlotRowBytes};
    return {2, 9 * SlotRowBytes};
}

void rasteriseIncoming(int16_t line) {
    auto& s = viewerState;
    s.renderLine = line;
    s.renderColumn = 0;
    rasteriseLine(previousSlot(s.ringTop));
}

}  // namespace display
