// The contents menu: its text as shown, and the table that tells which article each menu line opens.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "state/article_record.h"

namespace content_compiler {

struct Menu {
    std::array<uint8_t, content::MenuTextBytes> text{};  // menu.txt padded with NUL
    content::MenuLineTable lineTable{};                  // article on menu line t + 11, else NoArticle
};

Menu readMenu(const std::filesystem::path& dataDir);

}  // namespace content_compiler
