// Each file is read on its own: a fault in one stops only that file's reading, so the others still
// report theirs. The articles are read only once the directory names them, and the picture once the
// palettes give the colours its pixels are taken by.
#include "content/issue_reader.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include "content/content_error.h"
#include "content/font_reader.h"
#include "content/issue_warnings.h"
#include "content/picture_reader.h"
#include "devices/folders.h"

namespace content {
namespace {

// The folder's own problem, or nothing when it is a folder.
std::optional<std::string> folderProblem(const devices::Path& folder) {
    switch (const int error = devices::checkFolder(folder.c_str())) {
    case 0:
        return std::nullopt;
    case ENOENT:
        return ".: does not exist";
    case ELOOP:
        return ".: is a symbolic link loop";
    case devices::NotFolder:
        return ".: not a folder";
    default:
        return ".: cannot be read (" + std::generic_category().message(error) + ")";
    }
}

}  // namespace

IssueReading readIssue(const devices::Path& folder) {
    IssueReading reading;
    Issue& issue = reading.issue;
    Problems problems;
    if (const auto problem = folderProblem(folder)) {
        reading.problems.push_back(*problem);
        return reading;
    }
    std::vector<DirectoryEntry> entries;
    problems.attempt([&] { entries = readDirectory(readTextFile(folder, DirectoryFile), problems); });
    // Files the directory does not name are told only once it names all it should.
    const bool directoryWhole = problems.empty();
    if (!entries.empty()) issue.articles = readArticles(folder, entries, problems.list());
    if (directoryWhole) {
        for (std::string& problem : unlistedArticles(folder, entries)) problems.add(std::move(problem));
    }
    const auto font = [&](const char* file, int glyphs) { return parseFont(file, readTextFile(folder, file), glyphs); };
    problems.attempt([&] { issue.menu = parseMenu(readShownText(folder, MenuFile)); });
    problems.attempt([&] { issue.glyphFont = font(GlyphFontFile, display::GlyphCount); });
    problems.attempt([&] { issue.textModeFont = font(TextModeFontFile, TextModeGlyphs); });
    bool palettesRead = false;
    bool initialFromPicture = false;
    problems.attempt([&] {
        issue.palettes = parsePalettes(readTextFile(folder, PaletteFile), &initialFromPicture);
        palettesRead = true;
    });
    problems.attempt([&] { issue.pointer = parsePointer(readTextFile(folder, PointerFile)); });
    problems.attempt([&] {
        const Bytes picture = readDataFile(folder, PictureFile);
        if (initialFromPicture) issue.palettes.initial = backgroundColours(picture);
        issue.backgroundPicture =
            decodeBackground(picture, palettesRead ? std::optional(issue.palettes.initial) : std::nullopt);
    });
    reading.problems = std::move(problems.list());
    if (reading.problems.empty()) reading.warnings = issueWarnings(issue);
    return reading;
}

std::string issueSummary(const Issue& issue) {
    uint32_t bytes = 0;
    long lines = 0;
    auto article = issue.articles.textStore.begin();
    for (const ArticleRecord& record : issue.articles.directory) {
        bytes += record.size;
        lines += std::count(article, article + record.size, uint8_t{'\n'});  // every line ends with CR LF
        article += record.size;
    }
    return std::to_string(issue.articles.directory.size()) + " articles, " + std::to_string(bytes) + " bytes, " +
           std::to_string(lines) + " lines";
}

std::string inFolder(const devices::Path& folder, const std::string& problem) {
    if (problem.compare(0, 2, ".:") == 0) return folder.string() + problem.substr(1);
    return (folder / problem).string();
}

}  // namespace content
