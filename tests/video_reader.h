// Test support: a video file read back with FFmpeg's libraries, as a player would see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/frame.h"

namespace testing_support {

struct VideoContents {
    int streams = 0;
    int width = 0, height = 0;
    int frameRateNum = 0, frameRateDen = 0;
    int64_t pictures = 0;     // decoded
    double videoSeconds = 0;  // from the first picture's start to the last one's end
    int audioRate = 0;
    int audioChannels = 0;
    int64_t audioSamples = 0;  // what the stream says it holds, without the codec's priming and padding
    double audioSeconds = 0;
    hosts::Frame firstPicture;  // as 0x00RRGGBB pixels
    double firstPictureSeconds = 0;
    double firstSoundSeconds = 0;           // of the first sample decoded, priming dropped
    std::vector<int64_t> keyframePictures;  // the pictures, counted from 0, that are keyframes
};

// A picture of an animation and the time it stands, in seconds from the start.
struct ShownPicture {
    hosts::Frame picture;  // as 0x00RRGGBB pixels
    double from = 0, to = 0;
};

// Throws std::runtime_error when the file cannot be read. With `pictures`, every decoded picture is kept
// there, lasting until the next one or for its own duration.
VideoContents readVideo(const std::string& path, std::vector<ShownPicture>* pictures = nullptr);
// An animated WebP, which FFmpeg cannot decode, through libwebp's own decoder.
std::vector<ShownPicture> readAnimatedWebp(const std::string& path);

}  // namespace testing_support
