// The articles: the directory (which files, in which order) and the text store the viewer reads
// them from.
#pragma once

#include <string>
#include <vector>

#include "content/text_file.h"
#include "devices/path.h"
#include "state/article_record.h"

namespace content {

struct DirectoryEntry {
    std::string name;
    int line;  // in directory.txt
};

inline constexpr const char* DirectoryFile = "directory.txt";

// The article names of directory.txt in order; refuses every bad name and a wrong count.
std::vector<DirectoryEntry> parseDirectory(const Bytes& bytes);
// The same, keeping the good names and adding the problems, so that their articles are read still.
std::vector<DirectoryEntry> readDirectory(const Bytes& bytes, Problems& problems);

// Refuses an article (path inside the folder) over the size limit, shorter than a page, or with a line
// the viewer cannot show.
void checkArticle(const std::string& path, const Bytes& bytes);

struct Articles {
    ArticleDirectory directory{};  // stored sizes, offsets 0, names padded with NUL
    Bytes textStore;               // the articles back to back, then the end mark
    bool operator==(const Articles&) const = default;
};

// Reads and checks every article the directory names; each refused one adds its problem.
Articles readArticles(const devices::Path& dataDir, const std::vector<DirectoryEntry>& entries,
                      std::vector<std::string>& problems);

// A problem for each file of articles/ with an article's name (lower-case 8.3) that the directory does not
// name, by name; other files there (an editor's swap and backup files, see below) are no business of the
// issue's.
std::vector<std::string> unlistedArticles(const devices::Path& dataDir, const std::vector<DirectoryEntry>& entries);

// An editor's or a maker's own file beside the articles: a backup (ending in ~ or .bak), a swap file
// (.swp), a temporary file (.tmp) or a readme.txt.
bool isEditorsOwnFile(const std::string& name);

}  // namespace content
