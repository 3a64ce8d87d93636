// The three tunes and the two routines that start and stop them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "soundkit/sound_kit.h"

namespace core {

struct Tune {
    const char* fileName;
    soundkit::Player player;
};

inline constexpr std::array<Tune, 3> TuneTable = {{
    {"derelch!.s3m", soundkit::Player::S3m},
    {"i!hate!u.mod", soundkit::Player::Mod},
    {"tilbury2.mod", soundkit::Player::Mod},
}};

extern soundkit::ModuleHandle currentModule;

// Where the tunes are read from from now on; empty for the current folder, the start-up one.
void setTuneFolder(const std::string& folder);
void playTune(uint8_t index);
void stopTune();

}  // namespace core
