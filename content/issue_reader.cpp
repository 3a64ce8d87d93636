// Each file is read on its own: a fault in one stops only that file's reading, so the others still
// report theirs. The articles are read only once the directory names them.
#include "content/issue_reader.h"

#include <algorithm>

#include "content/content_error.h"
#include "content/font_reader.h"
#include "content/picture_reader.h"

namespace content {
namespace {

template <typename Step>
void attempt(std::vector<std::string>& problems, Step step) {
    try {
        step();
    } catch (const ContentError& error) {
        problems.push_back(error.what());
    }
}

}  // namespace

IssueReading readIssue(const platform::Path& folder) {
    IssueReading reading;
    Issue& issue = reading.issue;
    std::vector<std::string>& problems = reading.problems;
    if (!platform::isFolder(folder)) {
        problems.push_back(".: not a folder");
        return reading;
    }
    std::vector<DirectoryEntry> entries;
    attempt(problems, [&] { entries = parseDirectory(readDataFile(folder, DirectoryFile)); });
    if (!entries.empty()) {
        issue.articles = readArticles(folder, entries, problems);
        for (std::string& problem : unlistedArticles(folder, entries)) problems.push_back(std::move(problem));
    }
    const auto font = [&](const char* file, int glyphs) { return parseFont(file, readDataFile(folder, file), glyphs); };
    attempt(problems, [&] { issue.menu = parseMenu(readDataFile(folder, MenuFile)); });
    attempt(problems, [&] { issue.glyphFont = font(GlyphFontFile, display::GlyphCount); });
    attempt(problems, [&] { issue.textModeFont = font(TextModeFontFile, TextModeGlyphs); });
    attempt(problems, [&] { issue.palettes = parsePalettes(readDataFile(folder, PaletteFile)); });
    attempt(problems, [&] { issue.pointer = parsePointer(readDataFile(folder, PointerFile)); });
    attempt(problems, [&] { issue.backgroundPicture = decodeBackground(readDataFile(folder, PictureFile)); });
    return reading;
}

std::string issueSummary(const Issue& issue) {
    uint32_t bytes = 0;
    long lines = 0;
    auto article = issue.articles.textStore.begin();
    for (const ArticleRecord& record : issue.articles.directory) {
        bytes += record.size;
        lines += 1 + std::count(article, article + record.size, uint8_t{'\n'});
        article += record.size;
    }
    return std::to_string(issue.articles.directory.size()) + " articles, " + std::to_string(bytes) + " bytes, " +
           std::to_string(lines) + " lines";
}

std::string inFolder(const platform::Path& folder, const std::string& problem) {
    if (problem.compare(0, 2, ".:") == 0) return folder.string() + problem.substr(1);
    return (folder / problem).string();
}

}  // namespace content
