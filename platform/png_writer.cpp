// libpng output of a scanned-out frame.
#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace platform {

// Writes a frame's pixels, red in bits 16 to 23 and blue lowest, as an 8-bit RGB PNG, one row at a
// time through libpng. writeScreenshot first scans the adapter out into such a frame and then
// takes the same path.
bool writePng(const std::string& path, const Frame& frame) {
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by a longjmp back to here, so this branch serves both a failed
    // creation and a later write error. errno is saved first because the clean-up calls may change
    // it.
    if (!info || setjmp(png_jmpbuf(png))) {
        const int why = errno != 0 ? errno : EIO;  // libpng's own failures set no errno
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        errno = why;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(frame.width * 3);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t p = frame.pixels[y * frame.width + x];
            row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can show up here.
    return std::fclose(file) == 0;
}

bool writeScreenshot(const std::string& path) {
    Frame frame;
    scanOut(vga(), frame);
    return writePng(path, frame);
}

}  // namespace platform
