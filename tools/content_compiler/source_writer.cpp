/*
 * Renders a content issue as the text of three C++ files. The small helpers turn values into
 * initialiser lists, hexadecimal for bytes and words and decimal for palettes and directory
 * entries, and the three write functions set them between declarations. Small tables are defined
 * inline in the header; the text store and the background are only declared there and defined in
 * the source text. The text depends on the issue alone, so equal content gives equal files and the
 * caller can tell that nothing changed.
 */
#include "tools/content_compiler/source_writer.h"

#include <cstdio>
#include <sstream>

namespace content_compiler {
namespace {

constexpr size_t ValuesPerLine = 24;
constexpr const char* GeneratedNote =
    "// Made by content-compiler from the data folder: change the data, not this file.\n";

// `digits` is a minimum width, filled with zeros: 10 with two digits gives 0x0A. The buffer fits
// the longest 32-bit result, 0x and eight digits and the NUL.
std::string hex(unsigned value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// The values of a byte or word array, hexadecimal, a few dozen to a line.
template <typename Value>
std::string valueList(const Value* values, size_t count) {
    // Two digits for each byte of Value, so a word 10 becomes 0x000A. The last value keeps its
    // comma, which C++ allows in a braced list, and ends its line even when the line is not full.
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += i % ValuesPerLine == 0 ? "    " : " ";
        text += hex(values[i], static_cast<int>(sizeof(Value) * 2));
        text += ',';
        if (i % ValuesPerLine == ValuesPerLine - 1 || i + 1 == count) text += '\n';
    }
    return text;
}

// One pair of braces is enough for a std::array of plain numbers; the caller adds the semicolon.
template <typename Container>
std::string arrayBody(const Container& values) {
    return std::string("{\n") + valueList(values.data(), values.size()) + "}";
}

// A wider gap marks the groups: 1 to 4 with perGroup 3 gives "1, 2, 3,  4". There is no trailing
// comma. perGroup must not be 0, as it is a divisor.
std::string decimalList(const uint8_t* values, size_t count, size_t perGroup) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += i % perGroup == 0 ? ",  " : ", ";
        text += std::to_string(values[i]);
    }
    return text;
}

// The entry is initialised by position, so size, offset and name must stay in the member order of
// ArticleRecord. The name is spelled out character by character, its NUL padding included.
std::string articleRecord(const content::ArticleRecord& record) {
    std::string name;
    for (char c : record.name) {
        if (!name.empty()) name += ", ";
        name += c == '\0' ? std::string("'\\0'") : std::string("'") + c + "'";
    }
    return "    {" + std::to_string(record.size) + ", " + std::to_string(record.offset) + ", {" + name + "}},\n";
}

std::string writeHeader(const content::Issue& issue) {
    std::ostringstream out;
    const content::Palettes& palettes = issue.palettes;
    // Groups of three keep the components of one colour together.
    const auto palette = [](const display::DacPalette& colours) {
        return std::string("{") + decimalList(colours.data(), colours.size(), 3) + "}";
    };
    out << GeneratedNote << "#pragma once\n\n"
        << "#include <array>\n#include <cstdint>\n\n"
        << "#include \"state/article_record.h\"\n#include \"state/palette_types.h\"\n\n"
        << "namespace builtin {\n\n";
    out << "inline constexpr std::array<uint8_t, " << issue.glyphFont.size()
        << "> glyphFont = " << arrayBody(issue.glyphFont) << ";\n\n";
    out << "inline constexpr std::array<uint8_t, " << issue.menu.text.size()
        << "> menuText = " << arrayBody(issue.menu.text) << ";\n\n";
    out << "inline constexpr content::MenuLineTable menuLineTable = " << arrayBody(issue.menu.lineTable) << ";\n\n";
    // The double braces are needed because each entry has braces of its own: the outer pair is for
    // the std::array, the inner one for the array it holds.
    out << "// Stored sizes; the offsets are filled in when the viewer prepares the directory.\n"
        << "inline constexpr content::ArticleDirectory articleDirectory = {{\n";
    for (const content::ArticleRecord& record : issue.articles.directory) out << articleRecord(record);
    out << "}};\n\n";
    out << "inline constexpr display::DacPalette initialPalette = " << palette(palettes.initial) << ";\n"
        << "inline constexpr display::DacPalette paletteA = " << palette(palettes.paletteA) << ";\n"
        << "inline constexpr display::DacPalette paletteB = " << palette(palettes.paletteB) << ";\n"
        << "inline constexpr display::DacPalette paletteC = " << palette(palettes.paletteC) << ";\n"
        << "inline constexpr display::PaletteRegisters paletteRegisterTable = {"
        << decimalList(palettes.registers.data(), palettes.registers.size(), palettes.registers.size()) << "};\n\n";
    out << "inline constexpr display::CursorWords cursorImage = " << arrayBody(issue.pointer.image) << ";\n"
        << "inline constexpr display::CursorWords cursorMask = " << arrayBody(issue.pointer.mask) << ";\n\n";
    // The source text sizes its definition with this constant too, so declaration and definition
    // cannot drift apart.
    out << "inline constexpr uint32_t textStoreBytes = " << issue.articles.textStore.size() << ";\n"
        << "// The articles back to back, then the end mark.\n"
        << "extern const std::array<uint8_t, textStoreBytes> textStore;\n"
        << "// Four planes, plane 0 first.\n"
        << "extern const std::array<uint8_t, display::PictureBytes> backgroundPicture;\n\n"
        << "}  // namespace builtin\n";
    return out.str();
}

// A const object at namespace scope is private to its file by default. The extern declarations in
// the included header are what make these two visible to the rest of the viewer.
std::string writeSource(const content::Issue& issue) {
    std::ostringstream out;
    out << GeneratedNote << "#include \"builtin_content.h\"\n\n"
        << "namespace builtin {\n\n"
        << "const std::array<uint8_t, textStoreBytes> textStore = " << arrayBody(issue.articles.textStore) << ";\n\n"
        << "const std::array<uint8_t, display::PictureBytes> backgroundPicture = " << arrayBody(issue.backgroundPicture)
        << ";\n\n"
        << "}  // namespace builtin\n";
    return out.str();
}

// This text does not include builtin_content.h, so it carries its own extern declaration; without
// it the const array could not be linked to from other files.
std::string writeTextModeFont(const content::Issue& issue) {
    std::ostringstream out;
    const size_t size = issue.textModeFont.size();
    out << GeneratedNote << "#include <array>\n#include <cstdint>\n\n"
        << "namespace devices {\n\n"
        << "extern const std::array<uint8_t, " << size << "> textModeFont;\n"
        << "const std::array<uint8_t, " << size << "> textModeFont = " << arrayBody(issue.textModeFont) << ";\n\n"
        << "}  // namespace devices\n";
    return out.str();
}

}  // namespace

// The order must match the members of GeneratedSources: all three are strings, so a swap would
// still compile and put the texts in the wrong files.
GeneratedSources writeSources(const content::Issue& issue) {
    return {writeHeader(issue), writeSource(issue), writeTextModeFont(issue)};
}

}  // namespace content_compiler
