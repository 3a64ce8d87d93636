// The text window's lines as it shows them: a text's lines end at LF, a CR ends what is shown of one, a
// TAB goes on to the next multiple of 8 columns, and the window shows 70 columns. The drawing, the mirror
// for assistive tools and the tests' picture of the window all take a line from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/screen_geometry.h"

namespace hosts {

inline constexpr int TabColumns = 8;
inline constexpr int16_t NoGlyph = -1;

struct WindowLine {
    std::array<int16_t, WindowColumns> glyphs;  // the code drawn in each column, or NoGlyph
    int endColumn = 0;                          // the column after the last one reached; a TAB may pass 70
};

// Where the line starts in the text, or none when the text has no such line. The line after the last LF
// counts only when a byte follows that LF.
std::optional<size_t> lineStart(std::span<const uint8_t> text, int line);
// The line as the window shows it; a line the text does not have shows nothing.
WindowLine windowLine(std::span<const uint8_t> text, int line);

// The shown line in UTF-8, its blank columns as spaces and without the blanks at its end.
std::string windowLineText(std::span<const uint8_t> text, int line);
// The parts of the shown line that TABs set apart, each without blanks at its ends: a menu entry's title
// and author.
std::vector<std::string> windowLineFields(std::span<const uint8_t> text, int line);
// The parts joined into one label: "Editorial, Vexel".
std::string windowLineLabel(std::span<const uint8_t> text, int line);
// Most of the line's glyphs are box-drawing or block pieces: a picture drawn in characters, not words.
bool isPictureLine(std::span<const uint8_t> text, int line);

}  // namespace hosts
