// Code page 437, the PC's character set, and Unicode: the glyph each of the 256 codes shows, for the page,
// speech and printed text, and the way back for text typed in UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hosts {

// The character the PC shows for the code; the control codes as their glyphs (0x0D is U+266A).
char32_t unicodeFromCp437(uint8_t code);
// The code that shows the character, or none when code page 437 has no glyph for it.
std::optional<uint8_t> cp437FromUnicode(char32_t character);

// Every byte as the glyph it shows, in UTF-8.
std::string utf8FromCp437Glyphs(std::span<const uint8_t> bytes);
// A text's bytes in UTF-8, as a plain text file holds it: TAB, LF and CR keep their meaning.
std::string utf8FromCp437Text(std::span<const uint8_t> bytes);
void appendUtf8(std::string& out, char32_t character);

}  // namespace hosts
