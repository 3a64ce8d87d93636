// Indices are packed at the picture's bit depth, leftmost pixel in the high bits, as PNG stores them.
#include "hosts/media/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace hosts {

namespace {

// libpng calls this as often as it has output ready; the io pointer is the `out` that encodeRows
// registered.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but passing null instead would bring in libpng's default flush,
// which takes the io pointer for a FILE.
void flushNothing(png_structp) {}

// The rows as PNG stores them.
std::vector<std::vector<png_byte>> packedRows(const PngImage& image) {
    const bool rgb = image.colours == PngImage::Colours::Rgb;
    // Rounded up to whole bytes: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes.
    const size_t rowBytes = rgb ? image.width * 3 : (image.width * image.bitDepth + 7) / 8;
    // The bytes must start at zero, because indices are ORed into them and the spare bits of a
    // last byte stay as they are.
    std::vector<std::vector<png_byte>> rows(image.height, std::vector<png_byte>(rowBytes));
    for (uint32_t y = 0; y < image.height; ++y) {
        if (rgb) {
            std::copy_n(image.samples.begin() + y * rowBytes, rowBytes, rows[y].begin());
            continue;
        }
        const int perByte = 8 / image.bitDepth;
        for (uint32_t x = 0; x < image.width; ++x) {
            // At 2 bits a byte holds four pixels: x = 0 shifts by 8 - 2 * 1 = 6, x = 3 by 0, and x
            // = 4 starts the next byte at 6 again.
            const int shift = 8 - image.bitDepth * static_cast<int>(1 + x % perByte);
            // Nothing is masked here, so each index must be below 2 to the power of bitDepth, or
            // it would run into its left neighbour's bits.
            rows[y][x / perByte] |= static_cast<png_byte>(image.samples[y * image.width + x] << shift);
        }
    }
    return rows;
}

// Only libpng calls after setjmp, so that nothing here is left half-done by its longjmp.
bool encodeRows(png_structp png, png_infop info, const PngImage& image, png_colorp palette, png_bytep alpha,
                png_bytepp rows, std::vector<uint8_t>* out) {
    // An error in any libpng call below lands here a second time with a nonzero value; encodePng
    // owns the buffers and frees the structs.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendBytes, flushNothing);
    const bool rgb = image.colours == PngImage::Colours::Rgb;
    // The header comes first, since libpng checks the palette and its transparency against the
    // colour type and depth set here.
    png_set_IHDR(png, info, image.width, image.height, rgb ? 8 : image.bitDepth,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!rgb) png_set_PLTE(png, info, palette, static_cast<int>(image.palette.size()));
    if (!rgb && !image.paletteAlpha.empty())
        png_set_tRNS(png, info, alpha, static_cast<int>(image.paletteAlpha.size()), nullptr);
    // Zero is a level of its own (stored, not compressed), so only negative values leave zlib's
    // default.
    if (image.compressionLevel >= 0) png_set_compression_level(png, image.compressionLevel);
    png_text comment{};
    if (!image.comment.empty()) {
        comment.compression = PNG_TEXT_COMPRESSION_NONE;
        comment.key = const_cast<png_charp>("Comment");
        comment.text = const_cast<png_charp>(image.comment.c_str());
        png_set_text(png, info, &comment, 1);
    }
    // Writes out the chunks set above, so whatever belongs before the pixels has to be set by now.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> encodePng(const PngImage& image) {
    std::vector<std::vector<png_byte>> rows = packedRows(image);
    std::vector<png_bytep> rowPointers;
    // These point into `rows`, which must not change until the encoding is done.
    for (auto& row : rows) rowPointers.push_back(row.data());
    std::vector<png_color> palette;
    for (const auto& [r, g, b] : image.palette) palette.push_back({r, g, b});
    std::vector<png_byte> alpha(image.paletteAlpha.begin(), image.paletteAlpha.end());
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded = info && encodeRows(png, info, image, palette.data(), alpha.data(), rowPointers.data(), &out);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // A failure midway leaves the first chunks in `out`; they are dropped, so that empty means
    // failed.
    if (!encoded) out.clear();
    return out;
}

bool writePng(const std::string& path, const PngImage& image) {
    const std::vector<uint8_t> bytes = encodePng(image);
    if (bytes.empty()) {
        // libpng's refusal sets no errno, so one is chosen for the caller.
        errno = EINVAL;
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int why = errno;
    // Buffered bytes may reach the disk only in the close, so a full disk can show up here after a
    // write that seemed whole.
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = why;  // the write's reason, not the close's
    return closed && written;
}

bool writePng(const std::string& path, const Frame& frame) {
    PngImage image;
    image.width = static_cast<uint32_t>(frame.width);
    image.height = static_cast<uint32_t>(frame.height);
    image.samples.resize(frame.pixels.size() * 3);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        // The top byte is dropped: 0xFF112233 becomes 0x11, 0x22, 0x33.
        const uint32_t p = frame.pixels[i];
        image.samples[i * 3 + 0] = static_cast<uint8_t>(p >> 16);
        image.samples[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
        image.samples[i * 3 + 2] = static_cast<uint8_t>(p);
    }
    return writePng(path, image);
}

}  // namespace hosts
