#include "tools/content_compiler/article_reader.h"

#include <algorithm>
#include <cstring>

#include "tools/content_compiler/content_error.h"

namespace content_compiler {
namespace {

constexpr const char* DirectoryFile = "directory.txt";
constexpr int MinArticleLines = 24;  // a page of text: the reader never scrolls past a shorter one
constexpr size_t TextStoreLimit = 65536;

// Characters a DOS file name may hold, lower case only, so the names look alike everywhere.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("_-()!#$%&@^{}~", c) != nullptr;
}

// Splits at the first dot. A second dot lands in the extension and fails there, as a dot is not a
// name character: "a.b.c" is refused. A name without a dot passes, but one ending in a dot does
// not.
bool isDosName(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (dot != std::string::npos && extension.empty()) return false;
    return std::all_of(base.begin(), base.end(), isNameCharacter) &&
           std::all_of(extension.begin(), extension.end(), isNameCharacter);
}

void checkArticle(const std::string& path, const Bytes& bytes) {
    if (bytes.size() > content::MaxArticleBytes) {
        throw ContentError(located(
            path, 0,
            std::to_string(bytes.size()) + " bytes, more than " + std::to_string(content::MaxArticleBytes)));
    }
    // Counts one line more than there are line feeds, so 23 of them are enough to reach the
    // minimum of 24.
    const int lines = 1 + countLineFeeds(bytes, bytes.size());
    if (lines < MinArticleLines) {
        throw ContentError(located(
            path, 0, std::to_string(lines) + " lines, fewer than " + std::to_string(MinArticleLines)));
    }
    checkShownText(path, bytes);
}

}  // namespace

std::vector<std::string> readDirectory(const std::filesystem::path& dataDir) {
    std::vector<std::string> names;
    // Runs parallel to names and holds the source line of each, so later messages can point at the
    // right line although blank lines and ';' comments are skipped.
    std::vector<int> lineOf;
    const std::vector<std::string> lines = splitLines(readDataFile(dataDir, DirectoryFile));
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::string name = trimmed(lines[i]);
        if (name.empty() || name[0] == ';') continue;
        const std::string quoted = "\"" + name + "\"";
        // Comes before the 8.3 test so that an overlong name gets the more exact message.
        if (name.size() > content::ArticleNameBytes) {
            throw ContentError(located(DirectoryFile, line, quoted + " is longer than 12 characters"));
        }
        if (!isDosName(name)) {
            throw ContentError(located(DirectoryFile, line, quoted + " is not a lower-case 8.3 name"));
        }
        // An exact comparison is enough to find duplicates, because upper-case letters have been
        // refused above.
        const auto earlier = std::find(names.begin(), names.end(), name);
        if (earlier != names.end()) {
            const int first = lineOf[static_cast<size_t>(earlier - names.begin())];
            throw ContentError(
                located(DirectoryFile, line,
                        quoted + " is listed twice (first on line " + std::to_string(first) + ")"));
        }
        names.push_back(name);
        lineOf.push_back(line);
    }
    if (names.size() != content::ArticleCount) {
        throw ContentError(located(
            DirectoryFile, 0,
            std::to_string(names.size()) + " articles, must be " + std::to_string(content::ArticleCount)));
    }
    // Files are looked for after the whole list has passed, so mistakes in the list are reported
    // ahead of missing articles.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!std::filesystem::is_regular_file(dataDir / "articles" / names[i])) {
            throw ContentError(located(DirectoryFile, lineOf[i], "articles/" + names[i] + " does not exist"));
        }
    }
    return names;
}

Articles readArticles(const std::filesystem::path& dataDir, const std::vector<std::string>& names) {
    Articles articles;
    for (size_t i = 0; i < names.size() && i < articles.directory.size(); ++i) {
        const std::string path = "articles/" + names[i];
        const Bytes bytes = readDataFile(dataDir, path);
        checkArticle(path, bytes);
        content::ArticleRecord& record = articles.directory[i];
        record.size = static_cast<uint32_t>(bytes.size());
        // The offset is written as 0 for each record. Texts lie back to back in directory order,
        // so with sizes of 3000 and 2500 the third one starts at byte 5500 of the store.
        record.offset = 0;
        // Copies without a length check; the name must already have passed the size test in
        // readDirectory().
        std::copy(names[i].begin(), names[i].end(), record.name.begin());
        articles.textStore.insert(articles.textStore.end(), bytes.begin(), bytes.end());
    }
    // The end mark counts towards the limit tested next: the store may hold at most 65535 bytes
    // with the mark, so its size fits in 16 bits.
    articles.textStore.push_back(content::TextStoreEndMark);
    if (articles.textStore.size() >= TextStoreLimit) {
        throw ContentError(located("text store", 0,
                                   std::to_string(articles.textStore.size()) + " bytes, must be below " +
                                       std::to_string(TextStoreLimit)));
    }
    return articles;
}

}  // namespace content_compiler
