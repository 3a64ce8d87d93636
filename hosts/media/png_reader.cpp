// libpng leaves its calls by longjmp: what it works on is kept free of destructors, and only libpng is
// called after the setjmp.
#include "hosts/media/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

struct Decoding {
    const uint8_t* data;
    size_t size;
    size_t position;
    char error[200];
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    if (length > decoding->size - decoding->position) png_error(png, "file ends early");
    std::memcpy(out, decoding->data + decoding->position, length);
    decoding->position += length;
}

void onError(png_structp png, png_const_charp message) {
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    std::snprintf(decoding->error, sizeof decoding->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// One byte a pixel into `result.indices`, sized only once the header passed.
IndexedPng::Outcome decode(png_structp png, png_infop info, Decoding& decoding, IndexedPng& result,
                           std::vector<png_bytep>& rows, uint32_t width, uint32_t height) {
    if (setjmp(png_jmpbuf(png))) return IndexedPng::Outcome::Damaged;
    png_set_read_fn(png, &decoding, readFromMemory);
    static const png_byte skipped[] = "iCCP\0iTXt\0tEXt\0zTXt\0sPLT\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skipped, 5);
    png_read_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    if (result.width != width || result.height != height) return IndexedPng::Outcome::WrongSize;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) return IndexedPng::Outcome::NotIndexed;
    png_set_packing(png);  // 1, 2 and 4-bit indices to a byte each
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    result.indices.resize(static_cast<size_t>(width) * height);
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = result.indices.data() + static_cast<size_t>(y) * width;
    png_read_image(png, rows.data());
    // Whatever follows the last row (more image data, the end chunk) has no pixel of the picture.
    return IndexedPng::Outcome::Decoded;
}

}  // namespace

IndexedPng decodeIndexedPng(const std::vector<uint8_t>& file, uint32_t width, uint32_t height) {
    IndexedPng result;
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return result;
    Decoding decoding{file.data(), file.size(), 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        result.outcome = IndexedPng::Outcome::Damaged;
        result.error = "cannot start libpng";
        return result;
    }
    std::vector<png_bytep> rows;
    result.outcome = decode(png, info, decoding, result, rows, width, height);
    png_colorp entries = nullptr;
    int count = 0;
    if (result.outcome == IndexedPng::Outcome::Decoded) png_get_PLTE(png, info, &entries, &count);
    for (int i = 0; i < count; ++i)
        result.palette.insert(result.palette.end(), {entries[i].red, entries[i].green, entries[i].blue});
    png_destroy_read_struct(&png, &info, nullptr);
    if (result.outcome == IndexedPng::Outcome::Damaged) result.error = decoding.error;
    if (result.outcome != IndexedPng::Outcome::Decoded) result.indices.clear();
    return result;
}

}  // namespace platform
