#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace background {

namespace {

// Six-bit DAC level to eight bits, rounded.
png_byte eightBit(uint8_t v) { return static_cast<png_byte>((v * 255 + 31) / 63); }

}  // namespace

bool writeIndexedPng(const Canvas& canvas, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        std::fprintf(stderr, "out of memory for the PNG writer\n");
        return false;
    }
    // Rows packed two pixels a byte, high nibble first, built before setjmp so no object outlives a longjmp.
    std::vector<png_byte> packed(ScreenHeight * (ScreenWidth / 2));
    const std::vector<uint8_t>& pixels = canvas.pixels();
    for (int i = 0; i < ScreenWidth * ScreenHeight; i += 2)
        packed[i / 2] = static_cast<png_byte>((pixels[i] & 15) << 4 | (pixels[i + 1] & 15));
    std::vector<png_bytep> rows(ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y) rows[y] = packed.data() + y * (ScreenWidth / 2);
    png_color palette[16];
    for (int k = 0; k < 16; ++k)
        palette[k] = {eightBit(VgaPalette[k][0]), eightBit(VgaPalette[k][1]), eightBit(VgaPalette[k][2])};

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "%s: PNG write failed\n", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 16);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

}  // namespace background
