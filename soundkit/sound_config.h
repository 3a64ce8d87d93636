// The sound configuration file: the seven values of SoundConfig in their order, two bytes each,
// little-endian, no header; 0xFFFF stands for "not set" (-1).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "soundkit/sound_errors.h"
#include "soundkit/sound_kit.h"

namespace soundkit {

inline constexpr size_t ConfigValueCount = 7;
inline constexpr size_t ConfigFileBytes = ConfigValueCount * 2;

using ConfigBytes = std::array<uint8_t, ConfigFileBytes>;

ConfigBytes encodeConfig(const SoundConfig& config);
SoundConfig decodeConfig(const ConfigBytes& bytes);

// The configuration held by the first 14 bytes; bytes beyond them are ignored. UnexpectedEndOfFile for
// fewer, and `config` is then left as it was.
SoundError parseConfig(std::span<const uint8_t> bytes, SoundConfig& config);

// The file is read one value at a time, as the kit always did, and replaced whole on writing, so that a
// failed write leaves the old file as it was. The name is matched case-blind and kept.
SoundError readConfigFile(const char* fileName, SoundConfig& config);
SoundError writeConfigFile(const char* fileName, const SoundConfig& config);

}  // namespace soundkit
