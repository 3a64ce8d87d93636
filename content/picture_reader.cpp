#include "content/picture_reader.h"

#include <string>
#include <vector>

#include "content/content_error.h"
#include "hosts/media/png_reader.h"
#include "state/palette_types.h"

namespace content {
namespace {

constexpr uint32_t PictureWidth = 640;
constexpr uint32_t PictureHeight = 480;
constexpr int Colours = 16;

std::vector<uint8_t> decodePixels(const Bytes& file) {
    platform::IndexedPng picture = platform::decodeIndexedPng(file, PictureWidth, PictureHeight);
    using Outcome = platform::IndexedPng::Outcome;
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
    return std::move(picture.indices);
}

}  // namespace

Bytes decodeBackground(const Bytes& file) {
    const std::vector<uint8_t> pixels = decodePixels(file);
    Bytes planes(display::PictureBytes, 0);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t index = pixels[i];
        if (index >= Colours) throw ContentError(located(PictureFile, 0, "more than 16 colours"));
        const size_t byte = i / 8;  // rows are 640 pixels, a whole number of bytes
        const auto bit = static_cast<uint8_t>(0x80 >> (i % 8));
        for (int plane = 0; plane < 4; ++plane) {
            if (index & (1 << plane)) planes[static_cast<size_t>(plane) * display::PlaneBytes + byte] |= bit;
        }
    }
    return planes;
}

}  // namespace content
