/*
 * Turns the bytes of a palette PNG into four bit planes, or into the first colours of its palette.
 * Both entry points go through decodePicture, which throws unless the PNG decoded at the wanted
 * size. decodeBackground first settles an index for each possible palette entry in a table of 256,
 * then makes one pass over the pixels, looking each up and setting its bits. Colours are compared
 * as 6-bit levels, the form in which the DAC palette holds them.
 */
#include "content/picture_reader.h"

#include <array>
#include <string>
#include <vector>

#include "content/content_error.h"
#include "hosts/media/png_reader.h"

namespace content {
namespace {

constexpr uint32_t PictureWidth = 640;
constexpr uint32_t PictureHeight = 480;
constexpr int Colours = 16;
// Lies outside 0 to 15, so it can never be mistaken for a colour index.
constexpr int Unmapped = -1;

hosts::IndexedPng decodePicture(const Bytes& file) {
    hosts::IndexedPng picture = hosts::decodeIndexedPng(file, PictureWidth, PictureHeight);
    using Outcome = hosts::IndexedPng::Outcome;
    // Every outcome but Decoded ends in a throw, so callers use the indices and palette without
    // looking at the outcome again.
    switch (picture.outcome) {
    case Outcome::NotPng:
        throw ContentError(located(PictureFile, 0, "not a PNG file"));
    case Outcome::Damaged:
        throw ContentError(located(PictureFile, 0, "damaged PNG (" + picture.error + ")"));
    case Outcome::WrongSize:
        throw ContentError(
            located(PictureFile, 0,
                    std::to_string(picture.width) + " x " + std::to_string(picture.height) + ", must be 640 x 480"));
    case Outcome::NotIndexed:
        throw ContentError(located(PictureFile, 0, "not a palette-indexed PNG"));
    case Outcome::Decoded:
        break;
    }
    return picture;
}

// The 6-bit level nearest an 8-bit one; the levels the scan-out shows come back unchanged.
uint8_t nearestLevel(uint8_t value) { return static_cast<uint8_t>((value * 63 + 127) / 255); }

// The caller must make sure that the entry lies within the palette, since nothing is checked here.
// Each byte is rounded to its level: 128 gives (8064 + 127) / 255 = 32, and 255 gives 63.
std::array<uint8_t, 3> levelsOf(const std::vector<uint8_t>& palette, size_t entry) {
    return {nearestLevel(palette[entry * 3]), nearestLevel(palette[entry * 3 + 1]),
            nearestLevel(palette[entry * 3 + 2])};
}

// The index each PNG palette entry stands for, Unmapped when `initial` has not its colour.
std::array<int, 256> indicesByColour(const std::vector<uint8_t>& palette, const display::DacPalette& initial) {
    std::array<int, 256> indices;
    // Entries past the end of a short palette are not visited below, so they must already read as
    // Unmapped.
    indices.fill(Unmapped);
    const auto has = [&](int index, const std::array<uint8_t, 3>& levels) {
        const size_t at = static_cast<size_t>(index) * 3;
        return initial[at] == levels[0] && initial[at + 1] == levels[1] && initial[at + 2] == levels[2];
    };
    for (size_t entry = 0; entry * 3 < palette.size(); ++entry) {
        const std::array<uint8_t, 3> levels = levelsOf(palette, entry);
        // An entry's own index goes first because `initial` may hold one colour twice: if 2 and 5
        // are alike, entry 5 stays 5 instead of becoming 2, and the planes keep the difference.
        if (entry < Colours && has(static_cast<int>(entry), levels)) {
            indices[entry] = static_cast<int>(entry);
            continue;
        }
        // Otherwise the lowest index with the colour wins; the loop stops once one is found.
        for (int index = 0; index < Colours && indices[entry] == Unmapped; ++index) {
            if (has(index, levels)) indices[entry] = index;
        }
    }
    return indices;
}

}  // namespace

Bytes decodeBackground(const Bytes& file, const std::optional<display::DacPalette>& initial) {
    const hosts::IndexedPng picture = decodePicture(file);
    std::array<int, 256> indices;
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = i < Colours ? static_cast<int>(i) : Unmapped;
    if (initial) indices = indicesByColour(picture.palette, *initial);
    // Starts as zeros because the loop below only ever sets bits.
    Bytes planes(display::PictureBytes, 0);
    for (size_t i = 0; i < picture.indices.size(); ++i) {
        const int index = indices[picture.indices[i]];
        // Tested per pixel, not per palette entry, so a foreign colour that no pixel uses does no
        // harm.
        if (index == Unmapped) {
            const size_t entry = picture.indices[i];
            const std::string where =
                "x " + std::to_string(i % PictureWidth) + ", y " + std::to_string(i / PictureWidth);
            if (!initial)
                throw ContentError(located(
                    PictureFile, 0, "colour index " + std::to_string(entry) + " at " + where + ", must be 0 to 15"));
            // A pixel may name an entry that the palette does not reach; it has no levels to read
            // or report.
            const bool inPalette = entry * 3 < picture.palette.size();
            std::string colour = "colour " + std::to_string(entry);
            if (inPalette) {
                const std::array<uint8_t, 3> levels = levelsOf(picture.palette, entry);
                colour += " (" + std::to_string(levels[0]) + "," + std::to_string(levels[1]) + "," +
                          std::to_string(levels[2]) + ")";
            }
            throw ContentError(located(
                PictureFile, 0,
                colour + " at " + where +
                    (inPalette ? " is not one of palettes.txt's initial colours" : " is beyond the PNG's palette")));
        }
        // For x 10, y 1, i is 650: byte 81 of the plane, bit 0x80 >> 2 = 0x20.
        const size_t byte = i / 8;  // rows are 640 pixels, a whole number of bytes
        const auto bit = static_cast<uint8_t>(0x80 >> (i % 8));
        // Index 5 is binary 0101, so it sets the bit in planes 0 and 2.
        for (int plane = 0; plane < 4; ++plane) {
            if (index & (1 << plane)) planes[static_cast<size_t>(plane) * display::PlaneBytes + byte] |= bit;
        }
    }
    return planes;
}

display::DacPalette backgroundColours(const Bytes& file) {
    const hosts::IndexedPng picture = decodePicture(file);
    display::DacPalette colours{};
    // A palette of fewer than 16 entries leaves the remaining colours at zero, which is black.
    for (size_t entry = 0; entry < Colours && entry * 3 < picture.palette.size(); ++entry) {
        const std::array<uint8_t, 3> levels = levelsOf(picture.palette, entry);
        std::copy(levels.begin(), levels.end(), colours.begin() + static_cast<std::ptrdiff_t>(entry * 3));
    }
    return colours;
}

}  // namespace content
