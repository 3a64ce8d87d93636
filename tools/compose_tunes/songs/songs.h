// The three background tunes of the magazine.
#pragma once

#include "../module.h"

namespace tunes {

Song composeDerelict();  // derelch!.s3m: calm and spacious, 10 channels
Song composeHateYou();   // i!hate!u.mod: fast and driving
Song composeTilbury();   // tilbury2.mod: laid-back funk

}  // namespace tunes
