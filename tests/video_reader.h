// Test support: a video file read back with FFmpeg's libraries, as a player would see it.
#pragma once

#include <cstdint>
#include <string>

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
    platform::Frame firstPicture;  // as 0x00RRGGBB pixels
};

// Throws std::runtime_error when the file cannot be read.
VideoContents readVideo(const std::string& path);

}  // namespace testing_support
