// Scan-out of both display modes. Graphics mode gathers the four planes of each byte column into eight
// colour indices at once through a table that spreads a plane byte over eight 4-bit lanes.
#include "devices/scanout.h"

#include <array>
#include <cstring>

#include "hosts/media/png_writer.h"

namespace platform {

namespace {

const uint8_t* textModeGlyphs = textModeFont.data();

// spread[b] holds bit 7 - i of b in bit 4 i of the result: pixel i of the byte in lane i.
constexpr std::array<uint32_t, 256> makeSpread() {
    std::array<uint32_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) table[b] |= 1u << (4 * i);
    return table;
}
constexpr std::array<uint32_t, 256> Spread = makeSpread();

uint32_t dacRgb(const Vga& adapter, int entry) {
    const uint8_t* c = adapter.dacColour(entry);
    return uint32_t{dacTo8Bit(c[0])} << 16 | uint32_t{dacTo8Bit(c[1])} << 8 | dacTo8Bit(c[2]);
}

// The 16 colour indices through the palette registers into the DAC.
std::array<uint32_t, 16> indexColours(const Vga& adapter) {
    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = dacRgb(adapter, adapter.paletteRegister(i) & 0x3F);
    return colours;
}

void scanOutGraphics(const Vga& adapter, Frame& frame) {
    frame.width = 640;
    frame.height = 480;
    frame.pixels.resize(640 * 480);
    const auto colours = indexColours(adapter);
    // Two neighbouring pixels at once: their two colour indices select both colours.
    std::array<uint64_t, 256> pairs;
    for (int i = 0; i < 256; ++i) pairs[i] = uint64_t{colours[i & 0xF]} | uint64_t{colours[i >> 4]} << 32;
    const uint32_t* memory = adapter.memory();
    uint32_t* out = frame.pixels.data();
    for (int i = 0; i < 480 * 80; ++i) {
        const uint32_t w = memory[i];
        const uint32_t lanes = Spread[w & 0xFF] | Spread[(w >> 8) & 0xFF] << 1 | Spread[(w >> 16) & 0xFF] << 2 | Spread[w >> 24] << 3;
        const uint64_t eight[4] = {pairs[lanes & 0xFF], pairs[(lanes >> 8) & 0xFF], pairs[(lanes >> 16) & 0xFF], pairs[lanes >> 24]};
        std::memcpy(out, eight, sizeof eight);
        out += 8;
    }
}

void scanOutText(const Vga& adapter, Frame& frame) {
    frame.width = 640;
    frame.height = 400;
    frame.pixels.resize(640 * 400);
    const auto colours = indexColours(adapter);
    for (int row = 0; row < TextRows; ++row) {
        for (int column = 0; column < TextColumns; ++column) {
            const uint16_t cell = adapter.textCell(column, row);
            const uint8_t* glyph = &textModeGlyphs[(cell & 0xFF) * 16];
            const uint32_t fg = colours[(cell >> 8) & 0x0F];
            const uint32_t bg = colours[(cell >> 12) & 0x07];
            for (int y = 0; y < 16; ++y) {
                uint32_t* out = &frame.pixels[(row * 16 + y) * 640 + column * 8];
                for (int x = 0; x < 8; ++x) out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
            }
        }
    }
}

}  // namespace

bool sameScanOut(const Vga& a, const Vga& b) {
    if (a.mode() != b.mode() || indexColours(a) != indexColours(b)) return false;
    if (a.mode() == Graphics640x480) return std::memcmp(a.memory(), b.memory(), 480 * 80 * sizeof(uint32_t)) == 0;
    for (int row = 0; row < TextRows; ++row)
        for (int column = 0; column < TextColumns; ++column)
            if (a.textCell(column, row) != b.textCell(column, row)) return false;
    return true;
}

void scanOut(const Vga& adapter, Frame& frame) {
    if (adapter.mode() == Graphics640x480)
        scanOutGraphics(adapter, frame);
    else
        scanOutText(adapter, frame);
}

bool writeScreenshot(const std::string& path) {
    Frame frame;
    scanOut(vga(), frame);
    return writePng(path, frame);
}

void loadTextModeFont(const uint8_t* glyphs) { textModeGlyphs = glyphs ? glyphs : textModeFont.data(); }

}  // namespace platform
