// Bitmap fonts of 8 x 16 glyphs, drawn in text: `glyph 0xNN` and then 16 rows of '#' and '.'.
#pragma once

#include <string>

#include "content/text_file.h"

namespace content {

// 16 bytes a glyph, one a row, bit 7 the leftmost pixel; the file must hold exactly glyphCount glyphs
// for the codes 0 up, in order.
inline constexpr const char* GlyphFontFile = "font.txt";
inline constexpr const char* TextModeFontFile = "textfont.txt";

// relativePath names the file in messages.
Bytes parseFont(const std::string& relativePath, const Bytes& bytes, int glyphCount);

}  // namespace content
