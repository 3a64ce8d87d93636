// The HTML of a published issue: its page in a site (the built page's index.html, with the viewer's
// files from the site's top and the issue's pack named), the same page as one self-contained file, and
// the site's shelf of issues.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace core {

using FileBytes = std::vector<uint8_t>;
// The built page's files by name, index.html the template of every page.
using PageFiles = std::map<std::string, FileBytes>;

inline constexpr const char* PageTemplate = "index.html";
inline constexpr const char* PackName = "issue.tar";
// In a site's shelf: what tells a site diskmag wrote from any other folder.
inline constexpr const char* ShelfMark = R"(<meta name="generator" content="diskmag --publish">)";

struct ShelfEntry {
    std::string name;       // the issue's folder in the site
    std::string titleHtml;  // its title, as HTML
};

std::string html(const std::string& text);

// SITE/NAME/index.html. Throws std::runtime_error when the template has no <head>.
std::string issuePage(const PageFiles& page, const std::string& name, const std::string& title);

// The page with every file it uses inside it: scripts inline, linked files as data: addresses, and the
// files the scripts fetch (the viewer's .wasm, the pack) embedded for the issue loader to find.
std::string singleFilePage(const PageFiles& page, const FileBytes& pack, const std::string& title);

std::string shelfPage(const std::vector<ShelfEntry>& issues);

// The title a page of issuePage carries, as HTML; empty when there is none.
std::string pageTitleHtml(const std::string& pageText);

}  // namespace core
