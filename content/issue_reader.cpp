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

IssueReading readIssue(const std::filesystem::path& folder) {
    IssueReading reading;
    Issue& issue = reading.issue;
    std::vector<std::string>& problems = reading.problems;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        problems.push_back(".: not a folder");
        return reading;
    }
    std::vector<DirectoryEntry> entries;
    attempt(problems, [&] { entries = readDirectory(folder); });
    if (!entries.empty()) {
        issue.articles = readArticles(folder, entries, problems);
        for (std::string& problem : unlistedArticles(folder, entries)) problems.push_back(std::move(problem));
    }
    attempt(problems, [&] { issue.menu = readMenu(folder); });
    attempt(problems, [&] { issue.glyphFont = readFont(folder, "font.txt", display::GlyphCount); });
    attempt(problems, [&] { issue.textModeFont = readFont(folder, "textfont.txt", TextModeGlyphs); });
    attempt(problems, [&] { issue.palettes = readPalettes(folder); });
    attempt(problems, [&] { issue.pointer = readPointer(folder); });
    attempt(problems, [&] { issue.backgroundPicture = readBackground(folder); });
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

std::string inFolder(const std::filesystem::path& folder, const std::string& problem) {
    if (problem.compare(0, 2, ".:") == 0) return folder.string() + problem.substr(1);
    return (folder / problem).string();
}

}  // namespace content
