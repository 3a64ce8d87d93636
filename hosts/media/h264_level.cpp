// The limits of the standard's table A-1 that bind a fixed-rate picture: macroblocks a frame and a second.
#include "hosts/media/h264_level.h"

#include <cstdint>

namespace hosts {

namespace {

// Finds the lowest listed level whose two limits, on picture size and on throughput, both admit a
// picture of given size and rate. One lookup serves both the level's name and the question whether
// common hardware decodes it.
struct Level {
    const char* name;
    int64_t frameMacroblocks;
    int64_t macroblocksPerSecond;
    bool common;  // decoded by common hardware
};

// Ascending in both limits, so the first fit is the lowest level.
constexpr Level Levels[] = {
    {"3", 1620, 40500, true},        {"3.1", 3600, 108000, true},      {"3.2", 5120, 216000, true},
    {"4.1", 8192, 245760, true},     {"4.2", 8704, 522240, true},      {"5", 22080, 589824, false},
    {"5.1", 36864, 983040, false},   {"5.2", 36864, 2073600, false},   {"6", 139264, 4177920, false},
    {"6.1", 139264, 8355840, false}, {"6.2", 139264, 16711680, false},
};

const Level* levelFor(int width, int height, int framesPerSecond) {
    // Partly filled macroblocks count whole: 640 x 480 is 40 * 30 = 1200, which at 60 frames a
    // second makes 72000, too many for level 3 and within 3.1.
    const int64_t macroblocks = int64_t{(width + 15) / 16} * ((height + 15) / 16);
    for (const Level& level : Levels)
        if (macroblocks <= level.frameMacroblocks && macroblocks * framesPerSecond <= level.macroblocksPerSecond)
            return &level;
    return nullptr;
}

}  // namespace

std::string h264Level(int width, int height, int framesPerSecond) {
    const Level* level = levelFor(width, height, framesPerSecond);
    return level ? level->name : "beyond 6.2";
}

bool beyondCommonH264Level(int width, int height, int framesPerSecond) {
    const Level* level = levelFor(width, height, framesPerSecond);
    // A picture that fits no level counts as beyond too.
    return !level || !level->common;
}

}  // namespace hosts
