// The contents menu: its text as shown, and the table that tells which article each menu line opens.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "content/article_record.h"

namespace content {

struct Menu {
    std::array<uint8_t, MenuTextBytes> text{};  // menu.txt padded with NUL
    MenuLineTable lineTable{};                  // article on menu line t + 11, else NoArticle
};

Menu readMenu(const std::filesystem::path& dataDir);

}  // namespace content
