// The H.264 level a picture size and rate need: players' hardware decoders commonly stop at 4.2, the
// level of 1080p at 60 frames a second, and fall back to slow software decoding or refuse the file above.
#pragma once

#include <string>

namespace hosts {

// The lowest level whose frame size and macroblock rate hold the video, as "4.2", "5.1"; "beyond 6.2"
// past the last.
std::string h264Level(int width, int height, int framesPerSecond);
bool beyondCommonH264Level(int width, int height, int framesPerSecond);

}  // namespace hosts
