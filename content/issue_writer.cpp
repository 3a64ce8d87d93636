// Every text file opens with a few comment lines that tell its editor the form and the rules; the texts
// shown as they are (articles and menu) are written byte for byte, in code page 437.
#include "content/issue_writer.h"

#include <algorithm>
#include <cstdio>

#include "content/picture_writer.h"

namespace content {
namespace {

std::string articleName(const ArticleRecord& record) {
    return std::string(record.name.data(), std::find(record.name.begin(), record.name.end(), '\0'));
}

std::string directoryText(const Articles& articles) {
    std::string text =
        "; The articles of the issue, in the order of the menu: exactly 17 names, one a line, each a file in\n"
        "; articles/. Names are lower-case 8.3 (up to 8 characters, a dot, up to 3), such as help.doc.\n";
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

// The opening comments of the fonts as data/ has them.
constexpr const char* ReadingFontComment =
    "; Reading font of the article viewer: 8 x 16 cells, drawn as white ink on the dark ground.\n"
    "; A block is \"glyph 0xNN\" and 16 rows of 8 pixels, \"#\" ink, \".\" none, top row first.\n"
    "; Capitals, digits and ascenders: rows 0-11; x-height: rows 3-11; descenders: rows 12-14.\n"
    "; Column 7 stays blank in letters: cells stand side by side, that column is the spacing.\n"
    "; Codes left blank here are not used by the articles.\n";
constexpr const char* TextModeFontComment =
    "; Text-mode font of the set-up screen: 8 x 16 cells, code page 437 layout, 80 x 25 screen.\n"
    "; A block is \"glyph 0xNN\" and 16 rows of 8 pixels, \"#\" ink, \".\" none, top row first.\n"
    "; Capitals: rows 2-11; x-height: rows 5-11; descenders: rows 12-14.\n"
    "; Box lines meet their neighbours at the cell edges, so keep them on these lines:\n"
    "; single at row 7 / column 3, double at rows 6 and 8 / columns 2 and 4.\n";

std::string fontText(const Bytes& font, const char* comment) {
    std::string text = comment;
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
           "; between paletteA, paletteB and paletteC. Colour 15 is the text's ink and the menu band's ground;\n"
           "; inside the text window the picture shows colour 0 or 1 (bit 0 of its colour index). background.png's\n"
           "; pixels are taken by their colours in the initial palette; write \"initial from background.png\"\n"
           "; instead of the initial line to take the picture's own first 16 colours.\n" +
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

std::vector<IssueFile> issueFiles(const Issue& issue) {
    std::vector<IssueFile> files = {
        {"directory.txt", directoryText(issue.articles)},
        {"menu.txt", menuText(issue.menu)},
        {"font.txt", fontText(issue.glyphFont, ReadingFontComment)},
        {"textfont.txt", fontText(issue.textModeFont, TextModeFontComment)},
        {"palettes.txt", paletteText(issue.palettes)},
        {"pointer.txt", pointerText(issue.pointer)},
    };
    const Bytes picture = encodeBackground(issue.backgroundPicture, issue.palettes.initial);
    files.push_back({"background.png", std::string(picture.begin(), picture.end())});
    size_t offset = 0;
    for (const ArticleRecord& record : issue.articles.directory) {
        files.push_back(
            {"articles/" + articleName(record),
             std::string(issue.articles.textStore.begin() + static_cast<std::ptrdiff_t>(offset),
                         issue.articles.textStore.begin() + static_cast<std::ptrdiff_t>(offset + record.size))});
        offset += record.size;
    }
    return files;
}

}  // namespace content
