#include "content/menu_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/content_error.h"
#include "content/text_file.h"
#include "hosts/screen_geometry.h"

namespace content {
namespace {

constexpr int MaxMenuLines = 108;

// Menu lines (0-based) holding an entry: non-empty lines that are not headings (a heading starts with TAB).
std::vector<int> entryLines(const Bytes& bytes) {
    std::vector<int> entries;
    int line = 0;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        const size_t length = i - start - 1;  // without CR LF; the CR LF check already passed
        if (length > 0 && bytes[start] != '\t') entries.push_back(line);
        ++line;
        start = i + 1;
    }
    return entries;
}

// Where line `line` (0-based) starts.
size_t lineStart(const Bytes& bytes, int line) {
    size_t at = 0;
    for (int seen = 0; seen < line; ++at) {
        if (bytes[at] == '\n') ++seen;
    }
    return at;
}

}  // namespace

Menu parseMenu(const Bytes& bytes) {
    if (bytes.size() > MenuTextBytes) {
        throw ContentError(
            located(MenuFile, 0, std::to_string(bytes.size()) + " bytes, more than " + std::to_string(MenuTextBytes)));
    }
    // The viewer counts lines in the padded text without its last byte, and counts the empty one after
    // the last line end too: an editor shows one line fewer.
    const int lineCount = 1 + countLineFeeds(bytes, MenuTextBytes - 1);
    if (lineCount > MaxMenuLines) {
        throw ContentError(
            located(MenuFile, lineCount - 1,
                    std::to_string(lineCount - 1) + " lines, more than " + std::to_string(MaxMenuLines - 1)));
    }
    Problems problems;
    problems.attempt([&] { checkShownText(MenuFile, bytes); });
    problems.refuseAny();

    const std::vector<int> entries = entryLines(bytes);
    if (entries.size() != ArticleCount) {
        // An editor that turns TABs into spaces makes headings into entries: name those lines.
        for (const int line : entries) {
            const size_t start = lineStart(bytes, line);
            const bool indented =
                entries.size() > ArticleCount && bytes.size() > start + 4 &&
                std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                            bytes.begin() + static_cast<std::ptrdiff_t>(start + 4), [](uint8_t b) { return b == ' '; });
            if (indented) {
                problems.add(
                    located(MenuFile, line + 1, "starts with spaces, so it is an entry (a heading starts with a TAB)"));
            }
        }
        const bool tooMany = entries.size() > ArticleCount;
        const int line = entries.empty() ? 0 : entries[tooMany ? ArticleCount : entries.size() - 1] + 1;
        problems.add(located(MenuFile, line,
                             std::to_string(entries.size()) + " entries, must be " + std::to_string(ArticleCount) +
                                 (tooMany ? " (this is the first one more)"
                                  : line  ? " (this is the last)"
                                          : "")));
        problems.refuseAny();
    }
    Menu menu;
    std::copy(bytes.begin(), bytes.end(), menu.text.begin());
    menu.lineTable.fill(NoArticle);
    // The band shows line top + 11, and the top line goes from 0 to lineCount - 24.
    const int lastReachable = lineCount - hosts::LinesBeyondTop + BandOffset;
    for (size_t article = 0; article < entries.size(); ++article) {
        const int line = entries[article];
        // Lines go by their 0-based number here and by their 1-based one in messages.
        const auto refuse = [&](const std::string& fault, const std::string& limit, int limitLine) {
            problems.add(
                located(MenuFile, line + 1, fault + " (" + limit + " is " + std::to_string(limitLine + 1) + ")"));
        };
        if (line < BandOffset) {
            refuse("entry above the band", "first reachable line", BandOffset);
        } else if (line > lastReachable) {
            refuse("entry does not reach the band", "last reachable line", lastReachable);
        } else if (line - BandOffset >= MenuLineTableEntries) {  // cannot happen within 108 lines; guards the table
            refuse("entry beyond the menu-line table", "last line it covers", MenuLineTableEntries - 1 + BandOffset);
        } else {
            menu.lineTable[static_cast<size_t>(line - BandOffset)] = static_cast<uint16_t>(article);
        }
    }
    problems.refuseAny();
    return menu;
}

}  // namespace content
