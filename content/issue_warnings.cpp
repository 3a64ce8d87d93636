// Lines are measured as the viewer lays them out: TAB stops every 8 columns, 70 columns shown.
#include "content/issue_warnings.h"

#include <algorithm>
#include <cstdio>

namespace content {
namespace {

constexpr int WindowColumns = 70;
constexpr int GlyphBytes = 16;

bool drawsNothing(const Bytes& font, uint8_t code) {
    const size_t at = static_cast<size_t>(code) * GlyphBytes;
    if (at + GlyphBytes > font.size()) return true;
    return std::all_of(font.begin() + static_cast<std::ptrdiff_t>(at),
                       font.begin() + static_cast<std::ptrdiff_t>(at + GlyphBytes),
                       [](uint8_t row) { return row == 0; });
}

std::string warning(const std::string& file, int line, int column, const std::string& what) {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": warning: " + what;
}

// One warning of each kind a line at most: the first character drawn empty, and a line too long.
void warnAboutText(const std::string& file, const uint8_t* text, size_t size, const Bytes& font,
                   std::vector<std::string>& warnings) {
    int line = 1;
    int column = 0;  // 0-based, as laid out
    bool emptyGlyphTold = false;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = text[i];
        if (byte == '\r' || byte == '\n') {
            if (byte == '\n') {
                if (column > WindowColumns) {
                    warnings.push_back(warning(file, line, WindowColumns + 1,
                                               std::to_string(column) + " columns, the window shows " +
                                                   std::to_string(WindowColumns) + " (the rest is cut off)"));
                }
                ++line;
                column = 0;
                emptyGlyphTold = false;
            }
            continue;
        }
        if (byte == '\t') {
            column = (column & ~7) + 8;
            continue;
        }
        if (byte != ' ' && !emptyGlyphTold && drawsNothing(font, byte)) {
            char what[96];
            std::snprintf(what, sizeof what, "character 0x%02X%s is drawn as nothing by font.txt", byte,
                          byte > ' ' && byte < 0x7F ? (std::string(" '") + static_cast<char>(byte) + "'").c_str() : "");
            warnings.push_back(warning(file, line, column + 1, what));
            emptyGlyphTold = true;
        }
        ++column;
    }
}

}  // namespace

std::vector<std::string> issueWarnings(const Issue& issue) {
    std::vector<std::string> warnings;
    size_t offset = 0;
    for (const ArticleRecord& record : issue.articles.directory) {
        const std::string name(record.name.data(), std::find(record.name.begin(), record.name.end(), '\0'));
        warnAboutText("articles/" + name, issue.articles.textStore.data() + offset, record.size, issue.glyphFont,
                      warnings);
        offset += record.size;
    }
    const size_t menuSize = static_cast<size_t>(std::find(issue.menu.text.begin(), issue.menu.text.end(), uint8_t{0}) -
                                                issue.menu.text.begin());
    warnAboutText(MenuFile, issue.menu.text.data(), menuSize, issue.glyphFont, warnings);
    return warnings;
}

}  // namespace content
