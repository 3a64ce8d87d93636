#include "content/article_reader.h"

#include <algorithm>
#include <cstring>

#include "content/content_error.h"
#include "devices/folders.h"

namespace content {
namespace {

constexpr int MinArticleLines = 24;  // a page of text: the reader never scrolls past a shorter one
constexpr size_t TextStoreLimit = 65536;

// Characters a DOS file name may hold, lower case only, so the names look alike everywhere.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("_-()!#$%&@^{}~", c) != nullptr;
}

bool isDosName(const std::string& name) {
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
    if (bytes.size() > MaxArticleBytes) {
        throw ContentError(
            located(path, 0, std::to_string(bytes.size()) + " bytes, more than " + std::to_string(MaxArticleBytes)));
    }
    const int lines = 1 + countLineFeeds(bytes, bytes.size());
    if (lines < MinArticleLines) {
        throw ContentError(
            located(path, 0, std::to_string(lines) + " lines, fewer than " + std::to_string(MinArticleLines)));
    }
    checkShownText(path, bytes);
}

std::vector<DirectoryEntry> parseDirectory(const Bytes& bytes) {
    std::vector<DirectoryEntry> entries;
    const std::vector<std::string> lines = splitLines(bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::string name = trimmed(lines[i]);
        if (name.empty() || name[0] == ';') continue;
        const std::string quoted = "\"" + name + "\"";
        if (name.size() > ArticleNameBytes) {
            throw ContentError(located(DirectoryFile, line, quoted + " is longer than 12 characters"));
        }
        if (!isDosName(name)) {
            throw ContentError(located(DirectoryFile, line, quoted + " is not a lower-case 8.3 name"));
        }
        const auto earlier = std::find_if(entries.begin(), entries.end(),
                                          [&](const DirectoryEntry& entry) { return entry.name == name; });
        if (earlier != entries.end()) {
            throw ContentError(
                located(DirectoryFile, line,
                        quoted + " is listed twice (first on line " + std::to_string(earlier->line) + ")"));
        }
        entries.push_back({name, line});
    }
    if (entries.size() != ArticleCount) {
        throw ContentError(located(
            DirectoryFile, 0, std::to_string(entries.size()) + " articles, must be " + std::to_string(ArticleCount)));
    }
    return entries;
}

Articles readArticles(const platform::Path& dataDir, const std::vector<DirectoryEntry>& entries,
                      std::vector<std::string>& problems) {
    Articles articles;
    for (size_t i = 0; i < entries.size() && i < articles.directory.size(); ++i) {
        const std::string path = "articles/" + entries[i].name;
        try {
            if (!platform::exists(dataDir / path)) {
                throw ContentError(located(DirectoryFile, entries[i].line, path + " does not exist"));
            }
            const Bytes bytes = readDataFile(dataDir, path);
            checkArticle(path, bytes);
            ArticleRecord& record = articles.directory[i];
            record.size = static_cast<uint32_t>(bytes.size());
            record.offset = 0;
            std::copy(entries[i].name.begin(), entries[i].name.end(), record.name.begin());
            articles.textStore.insert(articles.textStore.end(), bytes.begin(), bytes.end());
        } catch (const ContentError& error) {
            problems.push_back(error.what());
        }
    }
    articles.textStore.push_back(TextStoreEndMark);
    if (articles.textStore.size() >= TextStoreLimit) {
        problems.push_back(located(
            "text store", 0,
            std::to_string(articles.textStore.size()) + " bytes, must be below " + std::to_string(TextStoreLimit)));
    }
    return articles;
}

std::vector<std::string> unlistedArticles(const platform::Path& dataDir, const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> problems;
    for (const std::string& name : platform::folderNames(dataDir / ArticleFolder)) {
        if (!isDosName(name)) continue;  // not an article: an editor's swap or backup file, say
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const DirectoryEntry& entry) { return entry.name == name; });
        if (!listed) problems.push_back(located("articles/" + name, 0, std::string("not listed in ") + DirectoryFile));
    }
    std::sort(problems.begin(), problems.end());
    return problems;
}

}  // namespace content
