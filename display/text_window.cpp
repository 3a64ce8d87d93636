// The window compositor and the steps of the smooth one-line scrolls. The ring rows stay where they were
// drawn: a scroll only moves the ring row shown at the window's top, two rows a step in the menu (9 steps)
// and nine rows a step in an article (2 steps). A row is composed the widest way the processor offers:
// with AVX2 (chosen when the program runs), else with SSE2 where built for it, else byte by byte.
#include "display/text_window.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DISKMAG_BLIT_AVX2 1
#elif defined(__SSE2__)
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

#if DISKMAG_BLIT_AVX2
// Eight words from a register whose lanes each hold t | g of eight bytes, then t of the same eight: the
// words of bytes 0-3 in the low lane, of bytes 4-7 in the high one.
__attribute__((target("avx2"))) __m256i eightWords(__m256i groundThenText) {
    const __m256i spread = _mm256_setr_epi8(0, 8, 8, 8, 1, 9, 9, 9, 2, 10, 10, 10, 3, 11, 11, 11,  //
                                            4, 12, 12, 12, 5, 13, 13, 13, 6, 14, 14, 14, 7, 15, 15, 15);
    return _mm256_shuffle_epi8(groundThenText, spread);
}

// Sixteen bytes in both lanes.
__attribute__((target("avx2"))) __m256i both(const uint8_t* bytes) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// The words of eight bytes at once, loaded whole (an eight-byte load).
__attribute__((target("avx2"))) __m256i eightWordsAt(const uint8_t* text, const uint8_t* ground, __m256i flip) {
    uint64_t textBytes, groundBytes;
    std::memcpy(&textBytes, text, 8);
    std::memcpy(&groundBytes, ground, 8);
    const __m256i t = _mm256_xor_si256(_mm256_set1_epi64x(static_cast<int64_t>(textBytes)), flip);
    const __m256i g = _mm256_or_si256(t, _mm256_set1_epi64x(static_cast<int64_t>(groundBytes)));
    return eightWords(_mm256_unpacklo_epi64(g, t));
}

// Stores the words at an aligned words and gathers in changed the bits that differ from before.
__attribute__((target("avx2"))) void storeWords(uint32_t* words, __m256i eight, __m256i& changed) {
    auto* at = reinterpret_cast<__m256i*>(words);
    changed = _mm256_or_si256(changed, _mm256_xor_si256(_mm256_load_si256(at), eight));
    _mm256_store_si256(at, eight);
}

// A row starts six words short of a 32-byte boundary of the adapter's memory (Vga aligns it so): those
// six first, then the rest sixteen at a time in aligned stores, so that no store crosses a cache line.
constexpr uint32_t HeadWords = 6;
static_assert((WindowScreenOffset + HeadWords) % 8 == 0 && devices::GraphicsRowBytes % 8 == 0 &&
              (SlotRowBytes - HeadWords) % 16 == 0);

__attribute__((target("avx2"))) bool composeRowAvx2(uint32_t* words, const uint8_t* text, const uint8_t* ground,
                                                    uint8_t invert) {
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(invert));
    // The head's words: four from the low lane, two from the high one (its upper two cleared).
    const __m256i head = eightWordsAt(text, ground, flip);
    const __m128i four = _mm256_castsi256_si128(head), two = _mm_move_epi64(_mm256_extracti128_si256(head, 1));
    auto* fourAt = reinterpret_cast<__m128i*>(words);
    auto* twoAt = reinterpret_cast<__m128i*>(words + 4);
    const __m128i headChanged =
        _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(fourAt), four), _mm_xor_si128(_mm_loadl_epi64(twoAt), two));
    _mm_storeu_si128(fourAt, four);
    _mm_storel_epi64(twoAt, two);
    __m256i changed = _mm256_setzero_si256();
    for (uint32_t i = HeadWords; i < SlotRowBytes; i += 16) {
        const __m256i t = _mm256_xor_si256(both(text + i), flip);
        const __m256i g = _mm256_or_si256(t, both(ground + i));
        storeWords(words + i, eightWords(_mm256_unpacklo_epi64(g, t)), changed);
        storeWords(words + i + 8, eightWords(_mm256_unpackhi_epi64(g, t)), changed);
    }
    return !_mm256_testz_si256(changed, changed) || !_mm_testz_si128(headChanged, headChanged);
}
#endif

// Every row of the window, each composed by Compose; inlined into each path's own function, so that the
// rows are composed in one loop built for that path.
template <bool (*Compose)(uint32_t*, const uint8_t*, const uint8_t*, uint8_t)>
[[gnu::always_inline]] inline void composeWindow(uint32_t start) {
    auto& vga = devices::vga();
    const bool menu = viewerState.viewMode == ViewMode::Menu;
    uint32_t src = start % RingBytes;
    uint32_t dst = WindowScreenOffset;
    const uint8_t* bg = viewerState.backgroundPicture + WindowScreenOffset;
    for (int y = 0; y < WindowRows; ++y) {
        const uint8_t invert = (menu && y >= BandFirstRow && y <= BandLastRow) ? 0xFF : 0x00;
        if (Compose(vga.words(dst), &textRing[src], bg, invert)) vga.wordsChanged(dst);
        src = (src + SlotRowBytes) % RingBytes;
        dst += devices::GraphicsRowBytes;
        bg += devices::GraphicsRowBytes;
    }
}

void composeWindowPlain(uint32_t start) { composeWindow<composeRow>(start); }

#if DISKMAG_BLIT_AVX2
__attribute__((target("avx2"))) void composeWindowAvx2(uint32_t start) { composeWindow<composeRowAvx2>(start); }
#endif

}  // namespace

BlitPath bestBlitPath() {
#if DISKMAG_BLIT_AVX2
    static const BlitPath best = __builtin_cpu_supports("avx2") ? BlitPath::Avx2 : BlitPath::Plain;
    return best;
#else
    return BlitPath::Plain;
#endif
}

void blitWindow(uint32_t start, BlitPath path) {
    hideCursor();
#if DISKMAG_BLIT_AVX2
    if (path == BlitPath::Avx2)
        composeWindowAvx2(start);
    else
#endif
        composeWindowPlain(start);
    (void)path;
    devices::vga().setMapMask(0x0E);  // as the second write of a row leaves it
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
