// Scream Tracker 3 writer: PCM instruments, packed patterns with the volume column,
// unsigned sample data, stereo with a pan table.
#pragma once

#include <cstdint>
#include <vector>

#include "module.h"

namespace tunes {

inline constexpr int S3mMaxChannels = 16;

// Throws std::invalid_argument when the song cannot be expressed as an S3M module.
std::vector<uint8_t> writeS3m(const Song& song);

}  // namespace tunes
