#include "png_fixture.h"

#include <csetjmp>
#include <stdexcept>
#include <vector>

namespace testing_support {
namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// Only libpng calls after setjmp, so that nothing here is left half-done by its longjmp.
bool writePng(png_structp png, png_infop info, const PngPicture& picture, png_colorp colours, png_bytepp rows,
              std::string* file) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, file, appendToString, flushNothing);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (picture.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, colours, picture.paletteSize);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string encodePng(const PngPicture& picture) {
    const size_t channels = picture.colourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const png_uint_32 pixelsPerByte = 8 / static_cast<png_uint_32>(picture.bitDepth);
    std::vector<std::vector<png_byte>> rows(picture.height,
                                            std::vector<png_byte>(picture.width * channels / pixelsPerByte + 1));
    std::vector<png_bytep> rowPointers;
    for (png_uint_32 y = 0; y < picture.height; ++y) {
        std::vector<png_byte>& row = rows[y];
        for (png_uint_32 x = 0; x < picture.width; ++x) {
            const int value = picture.pixel(x, y);
            if (channels == 3) {
                std::fill_n(row.begin() + x * 3, 3, static_cast<png_byte>(value));
            } else {
                const int shift = 8 - picture.bitDepth * static_cast<int>(1 + x % pixelsPerByte);
                row[x / pixelsPerByte] |= static_cast<png_byte>(value << shift);
            }
        }
        rowPointers.push_back(row.data());
    }
    std::vector<png_color> colours(static_cast<size_t>(picture.paletteSize));
    for (size_t i = 0; i < colours.size(); ++i) {
        const auto level = static_cast<png_byte>(i * 255 / colours.size());
        colours[i] = {level, level, level};
    }
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool written = writePng(png, info, picture, colours.data(), rowPointers.data(), &file);
    png_destroy_write_struct(&png, &info);
    if (!written) throw std::runtime_error("cannot encode the test picture");
    return file;
}

}  // namespace testing_support
