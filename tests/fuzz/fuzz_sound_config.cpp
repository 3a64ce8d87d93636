// The configuration file's parsing on any bytes: no crash, 14 bytes or more always parse, and what parses
// encodes back to the bytes it came from.
#include <cstdlib>
#include <span>

#include "soundkit/sound_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    soundkit::SoundConfig config;
    const soundkit::SoundError result = soundkit::parseConfig(bytes, config);
    if ((result == soundkit::SoundError::Ok) != (size >= soundkit::ConfigFileBytes)) std::abort();
    if (result != soundkit::SoundError::Ok) return 0;
    const soundkit::ConfigBytes again = soundkit::encodeConfig(config);
    if (!std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
    return 0;
}
