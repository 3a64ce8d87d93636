/*
 * Turns directory.txt and the files it names into one block of text with a record for each
 * article, gathering problems so that they can be told together. readDirectory comes first: its
 * entries, in file order, tell readArticles what to load and unlistedArticles what to expect in
 * the folder. readArticles passes each file through checkArticle before storing any of it. These
 * two hand problems back as messages, while parseDirectory and checkArticle throw them as a
 * ContentError.
 */
#include "content/article_reader.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "content/content_error.h"
#include "devices/folders.h"

namespace content {
namespace {

// A page of text (the window's 24 lines, the last the empty one after the last line end): the reader never
// scrolls past a shorter one.
constexpr int MinArticleLines = 23;
constexpr size_t TextStoreLimit = 65536;

// Characters a DOS file name may hold, lower case only, so the names look alike everywhere.
bool isNameCharacter(char c) {
    // strchr also finds the string's own terminating NUL, so without the test for it a NUL byte
    // would pass as a name character.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("_-()!#$%&@^{}~", c) != nullptr);
}

bool isDosName(const std::string& name) {
    // The split is at the first dot, so a.b.c leaves b.c as the extension and is refused for its
    // second dot, which isNameCharacter does not accept.
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (dot != std::string::npos && extension.empty()) return false;
    return std::all_of(base.begin(), base.end(), isNameCharacter) &&
           std::all_of(extension.begin(), extension.end(), isNameCharacter);
}

}  // namespace

void checkArticle(const std::string& path, const Bytes& bytes) {
    // An oversized article is refused at once; the checks below gather instead, so a short article
    // with an unshowable line reports both.
    if (bytes.size() > MaxArticleBytes) {
        throw ContentError(
            located(path, 0, std::to_string(bytes.size()) + " bytes, more than " + std::to_string(MaxArticleBytes)));
    }
    Problems problems;
    const int lines = editorLines(bytes);
    if (lines < MinArticleLines) {
        problems.add(located(path, lines,
                             std::to_string(lines) + (lines == 1 ? " line" : " lines") + ", fewer than " +
                                 std::to_string(MinArticleLines)));
    }
    problems.attempt([&] { checkShownText(path, bytes); });
    problems.refuseAny();
}

std::vector<DirectoryEntry> parseDirectory(const Bytes& bytes) {
    Problems problems;
    std::vector<DirectoryEntry> entries = readDirectory(bytes, problems);
    problems.refuseAny();
    return entries;
}

std::vector<DirectoryEntry> readDirectory(const Bytes& bytes, Problems& problems) {
    std::vector<DirectoryEntry> entries;
    std::unordered_map<std::string, int> lineOf;
    const std::vector<std::string> lines = splitLines(bytes);
    // Counts good and bad names alike, so a refused name is not reported again as a missing
    // article.
    int names = 0;
    int lastNameLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::string name = trimmed(lines[i]);
        if (name.empty() || name[0] == ';') continue;
        if (++names > ArticleCount) {  // the rest is not read at all
            problems.add(located(DirectoryFile, line,
                                 "an article more than the issue's " + std::to_string(ArticleCount) +
                                     " (the last to keep is on line " + std::to_string(lastNameLine) + ")"));
            break;
        }
        lastNameLine = line;
        if (name.size() > ArticleNameBytes) {
            problems.add(located(DirectoryFile, line, quoted(name) + " is longer than 12 characters"));
        } else if (!isDosName(name)) {
            problems.add(located(DirectoryFile, line, quoted(name) + " is not a lower-case 8.3 name"));
        } else if (const auto [earlier, first] = lineOf.emplace(name, line); !first) {
            // emplace keeps the first line number when the name is already there, so a third
            // listing also points back to the first.
            problems.add(
                located(DirectoryFile, line,
                        quoted(name) + " is listed twice (first on line " + std::to_string(earlier->second) + ")"));
        } else {
            entries.push_back({name, line});
        }
    }
    if (names < ArticleCount) {
        problems.add(located(DirectoryFile, lastNameLine,
                             std::to_string(names) + " articles, must be " + std::to_string(ArticleCount) +
                                 (lastNameLine ? " (this is the last)" : "")));
    }
    return entries;
}

// Entry i fills record i. A refused article leaves its record zeroed and adds no text, so a result
// with problems may have gaps.
Articles readArticles(const devices::Path& dataDir, const std::vector<DirectoryEntry>& entries,
                      std::vector<std::string>& problems) {
    Articles articles;
    size_t largest = 0;
    for (size_t i = 0; i < entries.size() && i < articles.directory.size(); ++i) {
        const std::string path = "articles/" + entries[i].name;
        try {
            const Bytes bytes = readShownText(dataDir, path);
            checkArticle(path, bytes);
            ArticleRecord& record = articles.directory[i];
            record.size = static_cast<uint32_t>(bytes.size());
            record.offset = 0;
            // Only the name's own characters are copied, without a bound: the zeroed record
            // already holds the padding, and readDirectory has limited the length.
            std::copy(entries[i].name.begin(), entries[i].name.end(), record.name.begin());
            articles.textStore.insert(articles.textStore.end(), bytes.begin(), bytes.end());
            // Equal sizes keep the earlier article. If the first was refused, its zero size lets a
            // later one take over.
            if (bytes.size() > articles.directory[largest].size) largest = i;
        } catch (const MissingFile&) {
            problems.push_back(located(DirectoryFile, entries[i].line, path + " does not exist"));
        } catch (const ContentError& error) {
            problems.insert(problems.end(), error.problems().begin(), error.problems().end());
        }
    }
    articles.textStore.push_back(TextStoreEndMark);
    // The end mark counts too: articles of 65534 bytes make a store of 65535 and pass, while one
    // byte more reaches the limit.
    if (articles.textStore.size() >= TextStoreLimit) {
        const std::string name(articles.directory[largest].name.data());
        problems.push_back(located("articles/" + name, 0,
                                   "the largest article; all articles together are " +
                                       std::to_string(articles.textStore.size() - 1) + " bytes, must be below " +
                                       std::to_string(TextStoreLimit - 1)));
    }
    return articles;
}

bool isEditorsOwnFile(const std::string& name) {
    // The length is compared first because the subtraction is unsigned and would wrap for a name
    // shorter than the ending.
    const auto endsWith = [&](const std::string& end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    return name == "readme.txt" || endsWith("~") || endsWith(".bak") || endsWith(".swp") || endsWith(".tmp");
}

std::vector<std::string> unlistedArticles(const devices::Path& dataDir, const std::vector<DirectoryEntry>& entries) {
    std::unordered_set<std::string> listed;
    for (const DirectoryEntry& entry : entries) listed.insert(entry.name);
    std::vector<std::string> problems;
    for (const std::string& name : devices::folderNames((dataDir / "articles").c_str())) {
        // isDosName alone would let story.bak, story~ and readme.txt through as articles, hence
        // the second test.
        if (!isDosName(name) || isEditorsOwnFile(name)) continue;  // not an article
        if (!listed.count(name))
            problems.push_back(located("articles/" + name, 0, std::string("not listed in ") + DirectoryFile));
    }
    // Sorted so that the report does not depend on the order in which the folder is listed.
    std::sort(problems.begin(), problems.end());
    return problems;
}

}  // namespace content
