// The articles: the directory (which files, in which order) and the text store the viewer reads
// them from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "state/article_record.h"
#include "tools/content_compiler/text_file.h"

namespace content_compiler {

// The article names of directory.txt in order; refuses a bad name, a wrong count or a missing file.
std::vector<std::string> readDirectory(const std::filesystem::path& dataDir);

struct Articles {
    content::ArticleDirectory directory{};  // stored sizes, offsets 0, names padded with NUL
    Bytes textStore;                        // the articles back to back, then the end mark
};

// Reads and checks every article the directory names.
Articles readArticles(const std::filesystem::path& dataDir, const std::vector<std::string>& names);

}  // namespace content_compiler
