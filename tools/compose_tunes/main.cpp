// compose-tunes OUT_DIR: writes the magazine's three modules, byte-identical on every run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "mod_writer.h"
#include "s3m_writer.h"
#include "songs/songs.h"

namespace {

// A stream that failed to open ignores the write and stays failed, so the one test below also
// reports a bad path.
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: compose-tunes OUT_DIR\n");
        return 2;
    }
    // Each module is composed and serialised before writeFile opens its target. If that step
    // throws, the target is left untouched, while modules written earlier in the run stay on disk.
    try {
        const std::filesystem::path dir = argv[1];
        // Creates missing parent directories too, and accepts a directory that already exists.
        std::filesystem::create_directories(dir);
        writeFile(dir / "derelch!.s3m", tunes::writeS3m(tunes::composeDerelict()));
        writeFile(dir / "i!hate!u.mod", tunes::writeMod(tunes::composeHateYou()));
        writeFile(dir / "tilbury2.mod", tunes::writeMod(tunes::composeTilbury()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "compose-tunes: %s\n", error.what());
        return 1;
    }
    return 0;
}
