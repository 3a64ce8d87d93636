// Palette PNG files read through libpng, for pictures of a size known beforehand: nothing is allocated for
// one of another size or kind, whatever its header claims, and reading stops once the picture's pixels
// are in, so image data that inflates far past them is never unpacked. Text and colour-profile chunks are
// skipped unread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hosts {

struct IndexedPng {
    enum class Outcome { Decoded, NotPng, Damaged, WrongSize, NotIndexed };
    Outcome outcome = Outcome::NotPng;
    uint32_t width = 0;  // as the header gives them
    uint32_t height = 0;
    std::string error;             // libpng's reason when damaged
    std::vector<uint8_t> indices;  // once decoded: one colour index a pixel, rows top down
    std::vector<uint8_t> palette;  // once decoded: red, green, blue of each palette entry, 8 bits each
};

IndexedPng decodeIndexedPng(const std::vector<uint8_t>& file, uint32_t width, uint32_t height);

}  // namespace hosts
