#include "content/picture_writer.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace content {
namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int Colours = 16;

void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<Bytes*>(png_get_io_ptr(png));
    file->insert(file->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Only libpng calls after setjmp, so that its longjmp leaves nothing half-done.
bool encode(png_structp png, png_infop info, png_colorp colours, png_bytepp rows, Bytes* file) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, file, appendToBytes, flushNothing);
    png_set_IHDR(png, info, Width, Height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, Colours);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Bytes encodeBackground(const Bytes& planes, const display::DacPalette& palette) {
    // Two pixels a byte, the left one high, each the four plane bits of its colour index.
    std::vector<std::vector<png_byte>> rows(Height, std::vector<png_byte>(Width / 2));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const size_t byte = static_cast<size_t>(y * Width + x) / 8;
            const int bit = 0x80 >> (x % 8);
            int index = 0;
            for (int plane = 0; plane < 4; ++plane) {
                if (planes[static_cast<size_t>(plane) * display::PlaneBytes + byte] & bit) index |= 1 << plane;
            }
            rows[static_cast<size_t>(y)][static_cast<size_t>(x / 2)] |=
                static_cast<png_byte>(x % 2 == 0 ? index << 4 : index);
        }
        rowPointers.push_back(rows[static_cast<size_t>(y)].data());
    }
    png_color colours[Colours];
    for (int i = 0; i < Colours; ++i) {
        const auto level = [&](int component) {
            return static_cast<png_byte>((palette[static_cast<size_t>(i * 3 + component)] * 255 + 31) / 63);
        };
        colours[i] = {level(0), level(1), level(2)};
    }
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && encode(png, info, colours, rowPointers.data(), &file);
    png_destroy_write_struct(&png, &info);
    if (!written) file.clear();
    return file;
}

}  // namespace content
