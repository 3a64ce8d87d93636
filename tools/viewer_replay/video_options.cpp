// Told before the run, as wrong arguments are, rather than found in the video afterwards.
#include <filesystem>

#include "hosts/media/video_file.h"
#include "replay.h"

namespace replay {

namespace {

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ignored;  // a name that cannot be followed is compared as it is written
    const auto resolved = [&ignored](const std::string& path) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored).lexically_normal();
    };
    return resolved(a) == resolved(b);
}

}  // namespace

std::optional<std::string> refusedVideoOptions(const Options& options) {
    if (options.videoPath.empty()) {
        if (options.videoScale || options.videoFromMs || options.videoToMs || options.refreshesPerPicture > 1 ||
            options.videoLetterboxed)
            return "--from, --to, --video-scale, --size and --fps are for --video";
        return std::nullopt;
    }
    if (options.videoScale && options.videoLetterboxed) return "--video-scale and --size cannot both be given";
    if (options.videoFromMs && options.videoToMs && *options.videoToMs < *options.videoFromMs)
        return "--to comes before --from";
    if (!options.wavPath.empty() && sameFile(options.wavPath, options.videoPath))
        return "--wav and --video name the same file";
    try {
        if (options.refreshesPerPicture > 1 && !hosts::videoKind(options.videoPath).lossy)
            return "--fps 30 is for .mp4 and .webm";
    } catch (const hosts::VideoError&) {
        // an unknown kind is the video's own failure, told as the run starts
    }
    return std::nullopt;
}

}  // namespace replay
