// The file is handed to libpng's progressive reader a small piece at a time, and no more once the last
// row is in: whatever image data follows the picture's pixels is never inflated. libpng leaves its calls
// by longjmp: what it works on is kept free of destructors, and only libpng is called after the setjmp.
#include "hosts/media/png_reader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

namespace hosts {
namespace {

constexpr size_t PieceBytes = 4096;  // at most some 4 MB of inflated data past the last row

struct Decoding {
    IndexedPng* result;
    uint32_t width;
    uint32_t height;
    uint32_t rowsDue = 0;  // rows of every pass together
    uint32_t rowsIn = 0;
    bool stopped = false;  // the header refused the picture, or every row is in
    char error[200] = {};
};

void onError(png_structp png, png_const_charp message) {
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    std::snprintf(decoding->error, sizeof decoding->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onHeader(png_structp png, png_infop info) {
    auto* decoding = static_cast<Decoding*>(png_get_progressive_ptr(png));
    IndexedPng& result = *decoding->result;
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    decoding->stopped = true;
    if (result.width != decoding->width || result.height != decoding->height) {
        result.outcome = IndexedPng::Outcome::WrongSize;
        return;
    }
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        result.outcome = IndexedPng::Outcome::NotIndexed;
        return;
    }
    png_set_packing(png);  // 1, 2 and 4-bit indices to a byte each
    decoding->rowsDue = decoding->height * static_cast<uint32_t>(png_set_interlace_handling(png));
    png_read_update_info(png, info);
    result.indices.resize(static_cast<size_t>(decoding->width) * decoding->height);
    decoding->stopped = false;
}

void onRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int) {
    auto* decoding = static_cast<Decoding*>(png_get_progressive_ptr(png));
    if (decoding->stopped || rowNumber >= decoding->height) return;
    if (row) {
        png_progressive_combine_row(
            png, decoding->result->indices.data() + static_cast<size_t>(rowNumber) * decoding->width, row);
    }
    if (++decoding->rowsIn == decoding->rowsDue) {
        decoding->result->outcome = IndexedPng::Outcome::Decoded;
        decoding->stopped = true;
    }
}

void onEnd(png_structp, png_infop) {}

// Feeds the file until the picture is whole or refused; Damaged when libpng fails or the file ends first.
IndexedPng::Outcome feed(png_structp png, png_infop info, const std::vector<uint8_t>& file, Decoding& decoding) {
    if (setjmp(png_jmpbuf(png))) return IndexedPng::Outcome::Damaged;
    png_set_progressive_read_fn(png, &decoding, onHeader, onRow, onEnd);
    static const png_byte skipped[] = "iCCP\0iTXt\0tEXt\0zTXt\0sPLT\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skipped, 5);
    for (size_t at = 0; at < file.size() && !decoding.stopped; at += PieceBytes) {
        png_process_data(png, info, const_cast<png_bytep>(file.data() + at), std::min(PieceBytes, file.size() - at));
    }
    if (decoding.stopped) return decoding.result->outcome;
    std::snprintf(decoding.error, sizeof decoding.error, "file ends early");
    return IndexedPng::Outcome::Damaged;
}

}  // namespace

IndexedPng decodeIndexedPng(const std::vector<uint8_t>& file, uint32_t width, uint32_t height) {
    IndexedPng result;
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return result;
    Decoding decoding{&result, width, height};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        result.outcome = IndexedPng::Outcome::Damaged;
        result.error = "cannot start libpng";
        return result;
    }
    result.outcome = feed(png, info, file, decoding);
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

}  // namespace hosts
