// content-compiler DATA_DIR OUT_DIR: turns the data folder into the C++ sources built into the
// viewer, or refuses it with a message naming the file, the line and the limit.
#include <cstdio>
#include <exception>

#include "tools/content_compiler/content_compiler.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: content-compiler DATA_DIR OUT_DIR\n");
        return 2;
    }
    try {
        content_compiler::compileContent(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "content-compiler: %s\n", error.what());
        return 1;
    }
    return 0;
}
