// Scan-out of both display modes. Graphics mode turns the four planes of each byte column into eight
// colour indices at once: the plain way through a table that spreads a plane byte over eight 4-bit lanes,
// the AVX2 way for four columns at a time, with the colours looked up by byte shuffles.
#include "devices/scanout.h"

#include <array>
#include <cstring>

#include "hosts/media/png_writer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DISKMAG_SCANOUT_AVX2 1
#endif

namespace devices {

namespace {

const uint8_t* textModeGlyphs = textModeFont.data();

using Colours = std::array<uint32_t, 16>;

uint32_t dacRgb(const Vga& adapter, int entry) {
    const uint8_t* c = adapter.dacColour(entry);
    return uint32_t{dacTo8Bit(c[0])} << 16 | uint32_t{dacTo8Bit(c[1])} << 8 | dacTo8Bit(c[2]);
}

// The 16 colour indices through the palette registers into the DAC.
Colours indexColours(const Vga& adapter) {
    Colours colours{};
    for (int i = 0; i < 16; ++i) colours[i] = dacRgb(adapter, adapter.paletteRegister(i) & 0x3F);
    return colours;
}

// spread[b] holds bit 7 - i of b in bit 4 i of the result: pixel i of the byte in lane i.
constexpr std::array<uint32_t, 256> makeSpread() {
    std::array<uint32_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) table[b] |= 1u << (4 * i);
    return table;
}
constexpr std::array<uint32_t, 256> Spread = makeSpread();

void graphicsRowsPlain(const uint32_t* memory, int count, uint32_t* out, int pitch, const Colours& colours) {
    // Two neighbouring pixels at once: their two colour indices select both colours.
    std::array<uint64_t, 256> pairs;
    for (int i = 0; i < 256; ++i) pairs[i] = uint64_t{colours[i & 0xF]} | uint64_t{colours[i >> 4]} << 32;
    for (int y = 0; y < count; ++y, memory += GraphicsRowBytes, out += pitch) {
        for (uint32_t column = 0; column < GraphicsRowBytes; ++column) {
            const uint32_t w = memory[column];
            const uint32_t lanes =
                Spread[w & 0xFF] | Spread[(w >> 8) & 0xFF] << 1 | Spread[(w >> 16) & 0xFF] << 2 | Spread[w >> 24] << 3;
            const uint64_t eight[4] = {pairs[lanes & 0xFF], pairs[(lanes >> 8) & 0xFF], pairs[(lanes >> 16) & 0xFF],
                                       pairs[lanes >> 24]};
            std::memcpy(out + 8 * column, eight, sizeof eight);
        }
    }
}

#if DISKMAG_SCANOUT_AVX2
// 32 pixels, four byte columns, a step. Every plane byte is copied over the bytes of its pixels and
// tested against each pixel's bit, which gives the colour indices, one a byte; three byte shuffles look
// up blue, green and red, and unpacking them gives the pixels. The index bytes are placed so that the
// unpacking, which works within each half of a register, puts out pixels 0-7, 8-15, 16-23 and 24-31:
// byte k of half h holds pixel 8 (k / 4) + 4 h + k % 4.
__attribute__((target("avx2"))) void graphicsRowsAvx2(const uint32_t* memory, int count, uint32_t* out, int pitch,
                                                      const Colours& colours) {
    alignas(16) uint8_t channel[3][16];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) channel[c][i] = static_cast<uint8_t>(colours[i] >> (8 * c));
    __m256i lookup[3];  // blue, green, red
    for (int c = 0; c < 3; ++c)
        lookup[c] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(channel[c])));
    alignas(32) uint8_t pixelBits[32];
    alignas(32) uint8_t control[4][32];
    for (int k = 0; k < 32; ++k) {
        const int pixel = 8 * (k % 16 / 4) + 4 * (k / 16) + k % 4;
        pixelBits[k] = static_cast<uint8_t>(0x80 >> (pixel % 8));
        for (int p = 0; p < 4; ++p) control[p][k] = static_cast<uint8_t>(4 * (pixel / 8) + p);
    }
    const __m256i bits = _mm256_load_si256(reinterpret_cast<const __m256i*>(pixelBits));
    __m256i spread[4];
    for (int p = 0; p < 4; ++p) spread[p] = _mm256_load_si256(reinterpret_cast<const __m256i*>(control[p]));
    const __m256i zero = _mm256_setzero_si256();
    for (int y = 0; y < count; ++y, memory += GraphicsRowBytes, out += pitch) {
        for (uint32_t column = 0; column < GraphicsRowBytes; column += 4) {
            const __m256i words =
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(memory + column)));
            __m256i index = zero;
            for (int p = 0; p < 4; ++p) {
                const __m256i plane = _mm256_and_si256(_mm256_shuffle_epi8(words, spread[p]), bits);
                index =
                    _mm256_or_si256(index, _mm256_and_si256(_mm256_cmpeq_epi8(plane, bits), _mm256_set1_epi8(1 << p)));
            }
            const __m256i b = _mm256_shuffle_epi8(lookup[0], index), g = _mm256_shuffle_epi8(lookup[1], index);
            const __m256i r = _mm256_shuffle_epi8(lookup[2], index);
            const __m256i bgLow = _mm256_unpacklo_epi8(b, g), bgHigh = _mm256_unpackhi_epi8(b, g);
            const __m256i rLow = _mm256_unpacklo_epi8(r, zero), rHigh = _mm256_unpackhi_epi8(r, zero);
            auto* to = reinterpret_cast<__m256i*>(out + 8 * column);
            _mm256_storeu_si256(to, _mm256_unpacklo_epi16(bgLow, rLow));
            _mm256_storeu_si256(to + 1, _mm256_unpackhi_epi16(bgLow, rLow));
            _mm256_storeu_si256(to + 2, _mm256_unpacklo_epi16(bgHigh, rHigh));
            _mm256_storeu_si256(to + 3, _mm256_unpackhi_epi16(bgHigh, rHigh));
        }
    }
}
#endif

void textRows(const Vga& adapter, int first, int count, uint32_t* out, int pitch) {
    const auto colours = indexColours(adapter);
    for (int y = first; y < first + count; ++y, out += pitch) {
        const int row = y / TextCellRows, line = y % TextCellRows;
        for (int column = 0; column < TextColumns; ++column) {
            const uint16_t cell = adapter.textCell(column, row);
            const uint8_t glyph = textModeGlyphs[(cell & 0xFF) * TextCellRows + line];
            const uint32_t fg = colours[(cell >> 8) & 0x0F];
            const uint32_t bg = colours[(cell >> 12) & 0x07];
            for (int x = 0; x < 8; ++x) out[column * 8 + x] = (glyph & (0x80 >> x)) ? fg : bg;
        }
    }
}

}  // namespace

ScanOutPath bestScanOutPath() {
#if DISKMAG_SCANOUT_AVX2
    static const ScanOutPath best = __builtin_cpu_supports("avx2") ? ScanOutPath::Avx2 : ScanOutPath::Plain;
    return best;
#else
    return ScanOutPath::Plain;
#endif
}

int scanOutHeight(const Vga& adapter) {
    return adapter.mode() == Graphics640x480 ? GraphicsRows : TextRows * TextCellRows;
}

void scanOutRows(const Vga& adapter, int first, int count, uint32_t* pixels, int pitch, ScanOutPath path) {
    if (adapter.mode() != Graphics640x480) {
        textRows(adapter, first, count, pixels, pitch);
        return;
    }
    const uint32_t* memory = adapter.memory() + first * GraphicsRowBytes;
    const auto colours = indexColours(adapter);
#if DISKMAG_SCANOUT_AVX2
    if (path == ScanOutPath::Avx2) {
        graphicsRowsAvx2(memory, count, pixels, pitch, colours);
        return;
    }
#endif
    (void)path;
    graphicsRowsPlain(memory, count, pixels, pitch, colours);
}

void scanOut(const Vga& adapter, hosts::Frame& frame) {
    frame.width = ScanOutWidth;
    frame.height = scanOutHeight(adapter);
    frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    scanOutRows(adapter, 0, frame.height, frame.pixels.data(), frame.width);
}

bool writeScreenshot(const std::string& path) {
    hosts::Frame frame;
    scanOut(vga(), frame);
    return hosts::writePng(path, frame);
}

void loadTextModeFont(const uint8_t* glyphs) { textModeGlyphs = glyphs ? glyphs : textModeFont.data(); }

}  // namespace devices
