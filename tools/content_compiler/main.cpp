// content-compiler DATA_DIR OUT_DIR: turns the data folder into the C++ sources built into the
// viewer, or refuses it with every problem as "DATA_DIR/FILE:LINE: what is wrong (the limit)".
#include <cstdio>
#include <exception>

#include "content/issue_reader.h"
#include "tools/content_compiler/content_compiler.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: content-compiler DATA_DIR OUT_DIR\n");
        return 2;
    }
    try {
        const auto problems = content_compiler::compileContent(argv[1], argv[2]);
        for (const auto& problem : problems) std::fprintf(stderr, "%s\n", content::inFolder(argv[1], problem).c_str());
        return problems.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "content-compiler: %s\n", error.what());
        return 1;
    }
}
