// The three tunes and the two routines that start and stop them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "soundkit/sound_kit.h"

namespace music {

struct Tune {
    const char* fileName;
    Player player;
};

inline constexpr std::array<Tune, 3> TuneTable = {{
    {"derelch!.s3m", Player::S3m},
    {"i!hate!u.mod", Player::Mod},
    {"tilbury2.mod", Player::Mod},
}};

extern ModuleHandle currentModule;

// Where the tunes are read from from now on; empty for the current folder, the start-up one.
void setTuneFolder(const std::string& folder);
void playTune(uint8_t index);
void stopTune();

}  // namespace music
