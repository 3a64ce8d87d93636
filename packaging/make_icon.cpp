// make-icon SOURCE X Y SIDE SIZE OUT
// Cuts the disc inscribed in the SIDE x SIDE square at X,Y out of the paletted picture SOURCE and writes it
// SIZE x SIZE to OUT as a paletted PNG in the picture's own colours, clear outside the disc.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "icon_cutter.h"

namespace {

int number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 4096)
        throw std::runtime_error(std::string("bad number ") + text);
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: make-icon SOURCE X Y SIDE SIZE OUT\n");
        return 2;
    }
    try {
        const icon::Picture source = icon::readPicture(argv[1]);
        const icon::Square square{number(argv[2]), number(argv[3]), number(argv[4])};
        icon::writePicture(argv[6], icon::cutIcon(source, square, number(argv[5])));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-icon: %s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
