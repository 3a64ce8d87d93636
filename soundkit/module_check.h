// Whether the bytes of a file hold a whole module of the player's format. The module player loads a cut-off
// file without a word, so the size the header promises is checked before the bytes are handed to it.
#pragma once

#include <cstdint>
#include <span>

#include "soundkit/sound_errors.h"
#include "soundkit/sound_kit.h"

namespace soundkit {

// Ok; InvalidModuleFile when the bytes are not of the player's format; UnexpectedEndOfFile when they end
// before everything the header promises.
SoundError checkModule(std::span<const uint8_t> bytes, Player player);

SoundError checkModModule(std::span<const uint8_t> bytes);
SoundError checkS3mModule(std::span<const uint8_t> bytes);

// The channel count a MOD tag stands for, 0 for a tag of no known MOD format.
int modChannelsOfTag(const uint8_t* tag);

}  // namespace soundkit
