// The oracle works from the text bytes and the font alone, not from the viewer's ring; a line's columns are
// the ones hosts/window_text.h gives, the same rule the window draws by.
#include "window_oracle.h"

#include "builtin_content.h"
#include "hosts/window_text.h"
#include "viewer_machine.h"

namespace testing_support {

std::vector<std::string> splitLines(const uint8_t* text, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\n' && i + 1 < size)
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(text[i]);
    }
    return lines;
}

SlotLines restingSlots(uint32_t ringTop, int topLine, int lineCount) {
    SlotLines slots;
    slots.fill(-1);
    for (int j = 0; j < 23; ++j) {
        const int line = topLine + j;
        slots[(ringTop / 1260 + j) % 24] = line < lineCount ? line : -1;
    }
    return slots;
}

namespace {

// Glyph codes by column, as a line shows them.
std::array<int16_t, 70> layOut(const std::string& line) {
    const auto bytes = reinterpret_cast<const uint8_t*>(line.data());
    return hosts::windowLine({bytes, line.size()}, 0).glyphs;
}

bool inkAt(const std::vector<std::array<int16_t, 70>>& laidOut, const SlotLines& slots, int ringRow, int x) {
    const int line = slots[ringRow / 18];
    const int row = ringRow % 18;
    if (line < 0 || line >= static_cast<int>(laidOut.size()) || row >= 16) return false;
    const int code = laidOut[line][x / 8];
    if (code < 0 || code > 254) return false;
    return builtin::glyphFont[code * 16 + row] & (0x80 >> (x % 8));
}

bool backgroundPlane0(int x, int y) { return builtin::backgroundPicture[y * 80 + x / 8] & (0x80 >> (x % 8)); }

int backgroundIndex(int x, int y) {
    int index = 0;
    for (int p = 0; p < 4; ++p)
        if (builtin::backgroundPicture[p * 38400 + y * 80 + x / 8] & (0x80 >> (x % 8))) index |= 1 << p;
    return index;
}

}  // namespace

std::vector<uint8_t> expectedWindow(const std::vector<std::string>& lines, const SlotLines& slots, uint32_t startOffset,
                                    bool menu) {
    std::vector<std::array<int16_t, 70>> laidOut;
    for (const auto& line : lines) laidOut.push_back(layOut(line));
    std::vector<uint8_t> indices(560 * 414);
    for (int y = 0; y < 414; ++y) {
        const int ringRow = static_cast<int>((startOffset / 70 + y) % 432);
        const bool band = menu && y >= 196 && y <= 213;
        for (int x = 0; x < 560; ++x) {
            const bool ink = inkAt(laidOut, slots, ringRow, x) != band;
            indices[y * 560 + x] = ink ? 15 : (backgroundPlane0(80 + x, 8 + y) ? 1 : 0);
        }
    }
    return indices;
}

int windowDifferences(const hosts::Frame& frame, const std::vector<uint8_t>& indices,
                      const std::array<uint8_t, 48>& palette) {
    int differences = 0;
    for (int y = 0; y < 414; ++y)
        for (int x = 0; x < 560; ++x)
            if (pixel(frame, 80 + x, 8 + y) != paletteColour(palette, indices[y * 560 + x])) ++differences;
    return differences;
}

int backgroundDifferences(const hosts::Frame& frame, const std::array<uint8_t, 48>& palette) {
    int differences = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inWindow = x >= 80 && y >= 8 && y <= 421;
            if (!inWindow && pixel(frame, x, y) != paletteColour(palette, backgroundIndex(x, y))) ++differences;
        }
    return differences;
}

}  // namespace testing_support

namespace testing_support {

namespace {

// The pointer as drawn in the program's data: K black, W white, . transparent.
constexpr const char* Arrow[16] = {
    "K...............", "KK..............", "KWK.............", "KWWK............",
    "KWWWK...........", "KWWWWK..........", "KWWWWWK.........", "KWWWWWWK........",
    "KWWWWKKKK.......", "KWKKWK..........", "KK.KWK..........", "K...KWK.........",
    "....KWK.........", ".....KWK........", ".....KWK........", "......K.........",
};

}  // namespace

std::vector<uint8_t> expectedScreen(const std::vector<std::string>& lines, const SlotLines& slots, uint32_t startOffset,
                                    bool menu) {
    std::vector<uint8_t> screen(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) screen[y * 640 + x] = static_cast<uint8_t>(backgroundIndex(x, y));
    const auto window = expectedWindow(lines, slots, startOffset, menu);
    for (int y = 0; y < 414; ++y)
        for (int x = 0; x < 560; ++x) screen[(8 + y) * 640 + 80 + x] = window[y * 560 + x];
    return screen;
}

void overlayPointer(std::vector<uint8_t>& screen, int x, int y) {
    // Past x 631 only the block's first byte is drawn: the arrow ends at the screen's last column.
    const int lastColumn = x > 631 ? 639 : x + 15;
    for (int r = 0; r < 16 && y + r < 480; ++r)
        for (int c = 0; c < 16 && x + c <= lastColumn; ++c) {
            if (Arrow[r][c] == '.') continue;
            screen[(y + r) * 640 + x + c] = Arrow[r][c] == 'W' ? 15 : 0;
        }
}

int screenDifferences(const hosts::Frame& frame, const std::vector<uint8_t>& indices,
                      const std::array<uint8_t, 48>& palette) {
    int differences = 0;
    for (int i = 0; i < 640 * 480; ++i)
        if (frame.pixels.at(i) != paletteColour(palette, indices[i])) ++differences;
    return differences;
}

}  // namespace testing_support
