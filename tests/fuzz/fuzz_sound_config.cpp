// The configuration file's parsing on any bytes: no crash, 14 bytes or more always parse, and what parses
// encodes back to the bytes it came from.
#include <cstdlib>
#include <span>

#include "soundkit/sound_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    music::SoundConfig config;
    const music::SoundError result = music::parseConfig(bytes, config);
    if ((result == music::SoundError::Ok) != (size >= music::ConfigFileBytes)) std::abort();
    if (result != music::SoundError::Ok) return 0;
    const music::ConfigBytes again = music::encodeConfig(config);
    if (!std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
    return 0;
}
