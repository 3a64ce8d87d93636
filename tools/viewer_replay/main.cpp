// viewer-replay [--no-mouse] [--no-audio] [--wav FILE] [--record FIRST_MS LAST_MS] [--issue DIR] SCRIPT OUTDIR
// Runs the viewer headless in the current folder, driven by SCRIPT; pictures go to OUTDIR.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "replay.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: viewer-replay [--no-mouse] [--no-audio] [--wav FILE] [--record FIRST_MS LAST_MS] [--issue DIR] SCRIPT OUTDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    replay::Options options;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string flag = argv[i];
        if (flag == "--no-mouse") {
            options.mouseDriver = false;
        } else if (flag == "--no-audio") {
            options.audioOutput = false;
        } else if (flag == "--wav" && i + 1 < argc) {
            options.wavPath = argv[++i];
        } else if (flag == "--issue" && i + 1 < argc) {
            options.issueDir = argv[++i];
        } else if (flag == "--record" && i + 2 < argc) {
            options.recordSpan = {std::stoull(argv[i + 1]), std::stoull(argv[i + 2])};
            i += 2;
        } else {
            return usage();
        }
    }
    if (argc - i != 2) return usage();
    std::ifstream file(argv[i]);
    if (!file) {
        std::fprintf(stderr, "viewer-replay: cannot read %s\n", argv[i]);
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    options.outDir = argv[i + 1];
    try {
        return replay::run(replay::parseScript(text.str()), options);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "viewer-replay: %s: %s\n", argv[i], error.what());
        return 2;
    }
}
