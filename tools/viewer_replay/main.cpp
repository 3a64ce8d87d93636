// viewer-replay [--no-mouse] [--no-audio] [--wav FILE] [--record FIRST_MS LAST_MS] [--video FILE
// [--video-scale N]] [--speech FILE] [--issue DIR] SCRIPT OUTDIR
// Runs the viewer headless in the current folder, driven by SCRIPT; pictures go to OUTDIR.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "replay.h"

namespace {

// Turns the command line into replay::Options, reads the whole script into memory and hands the
// parsed events to replay::run, whose result becomes the exit code. Flags must come before SCRIPT
// and OUTDIR, since the loop stops at the first argument without a leading "--". A usage mistake,
// an unreadable script and a script error all end with code 2.
constexpr int LargestVideoScale = 8;

int usage() {
    std::fprintf(stderr,
                 "usage: viewer-replay [--no-mouse] [--no-audio] [--wav FILE] [--record FIRST_MS LAST_MS]\n"
                 "                     [--video FILE [--video-scale N]] [--speech FILE] [--issue DIR]\n"
                 "                     SCRIPT OUTDIR\n");
    return 2;
}

// A whole number written out in full, or nothing.
std::optional<uint64_t> number(const char* text) {
    // std::stoull alone would accept a sign or leading blanks and throw on overflow. Digits only,
    // 18 at most, keep the value below 10^18, which fits 64 bits.
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 18) return std::nullopt;
    return std::stoull(text);
}

}  // namespace

int main(int argc, char** argv) {
    replay::Options options;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string flag = argv[i];
        // Arguments remaining after this flag. A flag with too few falls through the chain to
        // usage().
        const int left = argc - i - 1;
        if (flag == "--no-mouse") {
            options.mouseDriver = false;
        } else if (flag == "--no-audio") {
            options.audioOutput = false;
        } else if (flag == "--wav" && left >= 1) {
            options.wavPath = argv[++i];
        } else if (flag == "--video" && left >= 1) {
            options.videoPath = argv[++i];
        } else if (flag == "--video-scale" && left >= 1) {
            const auto scale = number(argv[++i]);
            if (!scale || *scale < 1 || *scale > LargestVideoScale) return usage();
            options.videoScale = static_cast<int>(*scale);
        } else if (flag == "--speech" && left >= 1) {
            options.speechPath = argv[++i];
        } else if (flag == "--issue" && left >= 1) {
            options.issueDir = argv[++i];
        } else if (flag == "--record" && left >= 2) {
            // Both values are read before i moves past them. Equal ends are allowed and mean a
            // single millisecond.
            const auto first = number(argv[i + 1]), last = number(argv[i + 2]);
            if (!first || !last || *last < *first) return usage();
            options.recordSpan = {*first, *last};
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
        // Errors from parseScript carry their line number, so the script's path goes in front.
        std::fprintf(stderr, "viewer-replay: %s: %s\n", argv[i], error.what());
        return 2;
    }
}
