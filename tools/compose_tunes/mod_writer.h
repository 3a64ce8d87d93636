// ProTracker "M.K." writer: 4 channels, 31 samples, Amiga periods.
#pragma once

#include <cstdint>
#include <vector>

#include "module.h"

namespace tunes {

inline constexpr int ModLowestKey = 12;   // C-1
inline constexpr int ModHighestKey = 47;  // B-3

// Amiga period of a key at finetune 0; throws for keys outside C-1..B-3.
int modPeriod(int key);

// Rate in Hz at which a key plays a sample, taking C-2 as 8363 Hz; lets the synth
// render drums at exactly the rate they will be triggered at.
double modRate(int key);

// Throws std::invalid_argument when the song cannot be expressed as an M.K. module.
std::vector<uint8_t> writeMod(const Song& song);

}  // namespace tunes
