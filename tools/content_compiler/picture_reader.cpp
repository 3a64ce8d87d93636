/*
 * Decodes the background PNG and repacks it from one byte a pixel into four bit planes.
 * decodePixels hands the file's bytes to libpng through the callbacks, while decode makes the
 * reading calls that may jump out and answers with an Outcome. That Outcome becomes an exception
 * only after libpng's structures are freed. readBackground then checks each pixel's index and
 * spreads its four bits over the planes.
 */
#include "tools/content_compiler/picture_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/palette_types.h"
#include "tools/content_compiler/content_error.h"

namespace content_compiler {
namespace {

constexpr const char* PictureFile = "background.png";
constexpr png_uint_32 PictureWidth = 640;
constexpr png_uint_32 PictureHeight = 480;
constexpr int Colours = 16;

// What libpng's callbacks work on. Kept free of destructors: libpng leaves its calls by longjmp.
struct Decoding {
    const uint8_t* data;
    size_t size;
    size_t position;
    char error[200];
};

// `position` never passes `size`, so the subtraction cannot wrap, whereas adding `length` to the
// position might.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    if (length > decoding->size - decoding->position) png_error(png, "file ends early");
    std::memcpy(out, decoding->data + decoding->position, length);
    decoding->position += length;
}

// libpng requires that its error handler does not return, hence the jump back to the setjmp in
// decode. The message is copied first, cut to 199 characters if need be, because decodePixels
// quotes it after libpng's structures are gone.
void onError(png_structp png, png_const_charp message) {
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    std::snprintf(decoding->error, sizeof decoding->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

enum class Outcome { Decoded, Damaged, WrongSize, NotIndexed };

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

// One byte a pixel into `pixels` (sized by the caller's vector only once the header passed). No object
// here needs destroying, so a longjmp out of libpng is safe.
Outcome decode(png_structp png, png_infop info, Decoding& decoding, Header& header,
               std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows) {
    // Has to be set before the libpng calls below: setjmp gives 0 now and 1 when onError jumps
    // back here.
    if (setjmp(png_jmpbuf(png))) return Outcome::Damaged;
    png_set_read_fn(png, &decoding, readFromMemory);
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    if (header.width != PictureWidth || header.height != PictureHeight) return Outcome::WrongSize;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) return Outcome::NotIndexed;
    png_set_packing(png);  // 1, 2 and 4-bit indices to a byte each
    png_set_interlace_handling(png);
    // Has to follow the two settings above: it makes them take effect, so that a row is 640 bytes,
    // as the row pointers below assume.
    png_read_update_info(png, info);
    pixels.resize(static_cast<size_t>(PictureWidth) * PictureHeight);
    rows.resize(PictureHeight);
    for (png_uint_32 y = 0; y < PictureHeight; ++y) {
        rows[y] = pixels.data() + static_cast<size_t>(y) * PictureWidth;
    }
    png_read_image(png, rows.data());
    // Reads on to the closing chunk, so a file cut off after its last pixel row is still reported
    // as damaged.
    png_read_end(png, nullptr);
    return Outcome::Decoded;
}

std::vector<uint8_t> decodePixels(const Bytes& file) {
    // The length test comes first because png_sig_cmp looks at 8 bytes.
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
        throw ContentError(located(PictureFile, 0, "not a PNG file"));
    }
    Decoding decoding{file.data(), file.size(), 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw ContentError(located(PictureFile, 0, "cannot start libpng"));
    }
    Header header;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    const Outcome outcome = decode(png, info, decoding, header, pixels, rows);
    // Freed before the switch, whose throws would otherwise leak both structures.
    png_destroy_read_struct(&png, &info, nullptr);
    switch (outcome) {
    case Outcome::Damaged:
        throw ContentError(located(PictureFile, 0, std::string("damaged PNG (") + decoding.error + ")"));
    case Outcome::WrongSize:
        throw ContentError(located(
            PictureFile, 0,
            std::to_string(header.width) + " x " + std::to_string(header.height) + ", must be 640 x 480"));
    case Outcome::NotIndexed:
        throw ContentError(located(PictureFile, 0, "not a palette-indexed PNG"));
    case Outcome::Decoded:
        break;
    }
    return pixels;
}

}  // namespace

Bytes readBackground(const std::filesystem::path& dataDir) {
    const std::vector<uint8_t> pixels = decodePixels(readDataFile(dataDir, PictureFile));
    Bytes planes(display::PictureBytes, 0);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t index = pixels[i];
        // An 8-bit palette image can hold indices up to 255, but four planes have room for 0 to 15
        // only. Unused palette entries do no harm, as the test is on the pixels.
        if (index >= Colours) throw ContentError(located(PictureFile, 0, "more than 16 colours"));
        // Pixel 650 is column 10 of row 1: byte 81, bit 0x20, since the leftmost pixel of a byte
        // takes the highest bit. Index 5 sets that bit in planes 0 and 2.
        const size_t byte = i / 8;  // rows are 640 pixels, a whole number of bytes
        const auto bit = static_cast<uint8_t>(0x80 >> (i % 8));
        for (int plane = 0; plane < 4; ++plane) {
            if (index & (1 << plane)) planes[static_cast<size_t>(plane) * display::PlaneBytes + byte] |= bit;
        }
    }
    return planes;
}

}  // namespace content_compiler
