// Silence in an output format, handed on block by block: zero for 16-bit samples, the middle value 128
// for the unsigned 8-bit ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "hosts/audio_backend.h"

namespace replay {

void silence(const hosts::AudioFormat& format, uint64_t frames,
             const std::function<void(const uint8_t* bytes, size_t frames)>& take);

}  // namespace replay
