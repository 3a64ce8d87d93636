// The contents menu: its text as shown, and the table that tells which article each menu line opens.
#pragma once

#include <array>
#include <cstdint>

#include "content/text_file.h"
#include "state/article_record.h"

namespace content {

struct Menu {
    std::array<uint8_t, MenuTextBytes> text{};  // menu.txt padded with NUL
    MenuLineTable lineTable{};                  // article on menu line t + 11, else NoArticle
    bool operator==(const Menu&) const = default;
};

inline constexpr const char* MenuFile = "menu.txt";

Menu parseMenu(const Bytes& bytes);

}  // namespace content
