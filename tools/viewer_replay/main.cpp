// viewer-replay [--no-mouse] [--no-audio] [--wav FILE] [--record FIRST_MS LAST_MS] [--video FILE
// [--from MS] [--to MS] [--video-scale N | --size 1080p] [--fps 30]] [--speech FILE] [--issue DIR]
// SCRIPT OUTDIR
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

constexpr int LargestVideoScale = 8;

int usage() {
    std::fprintf(
        stderr,
        "usage: viewer-replay [--no-mouse] [--no-audio] [--wav FILE] [--record FIRST_MS LAST_MS]\n"
        "                     [--video FILE [--from MS] [--to MS] [--video-scale N | --size 1080p] [--fps 30]]\n"
        "                     [--speech FILE] [--issue DIR] SCRIPT OUTDIR\n");
    return 2;
}

int refuse(const std::string& why) {
    std::fprintf(stderr, "viewer-replay: %s\n", why.c_str());
    return 2;
}

// A whole number written out in full, or nothing.
std::optional<uint64_t> number(const char* text) {
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 18) return std::nullopt;
    return std::stoull(text);
}

}  // namespace

int main(int argc, char** argv) {
    replay::Options options;
    options.progress = true;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string flag = argv[i];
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
            if (!scale || *scale < 1 || *scale > LargestVideoScale)
                return refuse("--video-scale takes a whole number from 1 to " + std::to_string(LargestVideoScale));
            options.videoScale = static_cast<int>(*scale);
        } else if ((flag == "--from" || flag == "--to") && left >= 1) {
            const auto ms = number(argv[++i]);
            if (!ms) return refuse(flag + " takes a time in milliseconds");
            (flag == "--from" ? options.videoFromMs : options.videoToMs) = *ms;
        } else if (flag == "--fps" && left >= 1) {
            const std::string rate = argv[++i];
            if (rate != "30" && rate != "60") return refuse("--fps takes 30 or 60");
            options.refreshesPerPicture = rate == "30" ? 2 : 1;
        } else if (flag == "--size" && left >= 1) {
            if (std::strcmp(argv[++i], "1080p") != 0) return refuse("--size takes 1080p");
            options.videoLetterboxed = true;
        } else if (flag == "--speech" && left >= 1) {
            options.speechPath = argv[++i];
        } else if (flag == "--issue" && left >= 1) {
            options.issueDir = argv[++i];
        } else if (flag == "--record" && left >= 2) {
            const auto first = number(argv[i + 1]), last = number(argv[i + 2]);
            if (!first || !last || *last < *first) return usage();
            options.recordSpan = {*first, *last};
            i += 2;
        } else {
            return usage();
        }
    }
    if (argc - i != 2) return usage();
    if (const auto refused = replay::refusedVideoOptions(options)) return refuse(*refused);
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
