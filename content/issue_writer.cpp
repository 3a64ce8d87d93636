// Every text file opens with a few comment lines that tell its editor the form; the texts shown as they
// are (articles and menu) are written byte for byte.
#include "content/issue_writer.h"

#include <algorithm>
#include <cstdio>

#include "content/font_reader.h"
#include "content/picture_reader.h"
#include "content/picture_writer.h"

namespace content {
namespace {

std::string articleName(const ArticleRecord& record) {
    return std::string(record.name.data(), std::find(record.name.begin(), record.name.end(), '\0'));
}

std::string directoryText(const Articles& articles) {
    std::string text =
        "; The articles of the issue, in the order of the menu: one 8.3 name a line, each a file in "
        "articles/.\n";
    for (const ArticleRecord& record : articles.directory) {
        text += articleName(record) + "\n";
    }
    return text;
}

std::string menuText(const Menu& menu) {
    size_t end = menu.text.size();
    while (end > 0 && menu.text[end - 1] == 0) --end;  // the padding; a menu ends with CR LF
    return std::string(menu.text.begin(), menu.text.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string fontText(const Bytes& font, const char* what) {
    std::string text = std::string("; ") + what +
                       ": 8 x 16 cells.\n; A block is \"glyph 0xNN\" and 16 rows of 8 pixels, \"#\" ink, \".\" "
                       "none, top row first.\n";
    for (size_t code = 0; code * 16 < font.size(); ++code) {
        char header[24];
        std::snprintf(header, sizeof header, "glyph 0x%02X", static_cast<unsigned>(code));
        text += header;
        if (code == ' ') text += " space";
        if (code > ' ' && code < 0x7F) text += std::string(" ") + static_cast<char>(code);  // a note for the editor
        text += '\n';
        for (size_t row = 0; row < 16; ++row) {
            for (int x = 0; x < 8; ++x) text += font[code * 16 + row] & (0x80 >> x) ? '#' : '.';
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

std::string valueList(const uint8_t* values, size_t count, size_t perGroup) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += i == 0 ? "" : i % perGroup == 0 ? " " : ",";
        text += std::to_string(values[i]);
    }
    return text;
}

std::string paletteText(const Palettes& palettes) {
    const auto line = [](const char* name, const display::DacPalette& colours) {
        return std::string(name) + " " + valueList(colours.data(), colours.size(), 3) + "\n";
    };
    return "; Colours 0 to 15 as red,green,blue, each 0 to 63. \"initial\" is set at start; the reader switches\n"
           "; between paletteA, paletteB and paletteC.\n" +
           line("initial", palettes.initial) + line("paletteA", palettes.paletteA) +
           line("paletteB", palettes.paletteB) + line("paletteC", palettes.paletteC) +
           "; The palette registers: colours 0 to 15, then the border.\n" + "registers " +
           valueList(palettes.registers.data(), palettes.registers.size(), 1) + "\n";
}

std::string pointerText(const Pointer& pointer) {
    std::string text = "; The mouse pointer, 16 x 16: K black, W white, . see-through.\n";
    for (size_t row = 0; row < pointer.image.size(); ++row) {
        for (int x = 0; x < 16; ++x) {
            const auto bit = static_cast<uint16_t>(0x8000 >> x);
            text += pointer.mask[row] & bit ? '.' : pointer.image[row] & bit ? 'W' : 'K';
        }
        text += '\n';
    }
    return text;
}

}  // namespace

std::vector<std::string> writeIssue(const Issue& issue, const platform::Path& folder) {
    if (platform::holdsAnything(folder)) return {".: not empty, so not written into"};
    if (const std::error_code error = platform::makeFolders(folder / ArticleFolder)) {
        return {std::string(ArticleFolder) + ": cannot be made (" + error.message() + ")"};
    }
    std::vector<std::pair<std::string, std::string>> files = {
        {DirectoryFile, directoryText(issue.articles)},
        {MenuFile, menuText(issue.menu)},
        {GlyphFontFile, fontText(issue.glyphFont, "Reading font of the article viewer")},
        {TextModeFontFile, fontText(issue.textModeFont, "Text-mode font of the sound set-up screen")},
        {PaletteFile, paletteText(issue.palettes)},
        {PointerFile, pointerText(issue.pointer)},
    };
    const Bytes picture = encodeBackground(issue.backgroundPicture, issue.palettes.initial);
    files.emplace_back(PictureFile, std::string(picture.begin(), picture.end()));
    size_t offset = 0;
    for (const ArticleRecord& record : issue.articles.directory) {
        files.emplace_back(
            std::string(ArticleFolder) + "/" + articleName(record),
            std::string(issue.articles.textStore.begin() + static_cast<std::ptrdiff_t>(offset),
                        issue.articles.textStore.begin() + static_cast<std::ptrdiff_t>(offset + record.size)));
        offset += record.size;
    }
    std::vector<std::string> problems;
    for (const auto& [name, text] : files) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        if (text.empty() || !platform::writeWholeFile(folder / name, bytes, text.size()))
            problems.push_back(name + ": cannot be written");
    }
    return problems;
}

}  // namespace content
