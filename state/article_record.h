// One entry of the article directory: where an article lies in the text store and what it is called.
#pragma once

#include <array>
#include <cstdint>

#include "hosts/screen_geometry.h"

namespace content {

inline constexpr int ArticleCount = 17;
inline constexpr int ArticleNameBytes = 12;
inline constexpr int MenuTextBytes = 2048;
inline constexpr int MenuLineTableEntries = 85;
// The menu's band shows the line this many below the window's top line: the line table's entry t is line t + 11.
inline constexpr int BandOffset = hosts::BandLine;
inline constexpr uint16_t NoArticle = 0xFFFF;
inline constexpr int MaxArticleBytes = 9999;
inline constexpr uint8_t TextStoreEndMark = 0x1A;

// 20 bytes as laid out in the program's data: size, offset, then the 8.3 name padded with NUL.
struct ArticleRecord {
    uint32_t size;    // stored size as built in; stored size + 1 once the offsets are prepared
    uint32_t offset;  // 0 as built in; the first byte in the text store once prepared
    std::array<char, ArticleNameBytes> name;
    bool operator==(const ArticleRecord&) const = default;
};
static_assert(sizeof(ArticleRecord) == 20);

using ArticleDirectory = std::array<ArticleRecord, ArticleCount>;
using MenuLineTable = std::array<uint16_t, MenuLineTableEntries>;

}  // namespace content
