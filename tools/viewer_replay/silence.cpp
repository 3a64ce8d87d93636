/*
 * Hands out silence by passing one prepared block of 4096 frames repeatedly, shortened for the
 * last call: 10000 frames go as 4096, 4096 and 1808. Zero frames make no call.
 */
#include "silence.h"

#include <algorithm>
#include <vector>

namespace replay {

void silence(const hosts::AudioFormat& format, uint64_t frames,
             const std::function<void(const uint8_t* bytes, size_t frames)>& take) {
    constexpr size_t BlockFrames = 4096;
    const std::vector<uint8_t> block(BlockFrames * static_cast<size_t>(format.frameBytes()),
                                     format.bits == 8 ? 0x80 : 0);
    for (uint64_t left = frames; left > 0;) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(left, BlockFrames));
        take(block.data(), count);
        left -= count;
    }
}

}  // namespace replay
