// The kit's interactive set-up: a column of framed questions on the 80 x 25 text screen, answered with
// the arrow keys, Enter and Esc through the BIOS keyboard service.
#pragma once

#include <cstdint>

#include "soundkit/sound_kit.h"

namespace soundkit {

inline constexpr const char* SetupTitle = "MIDAS Sound System v0.40a configuration";
inline constexpr const char* SetupHelp = "Use arrows to select, Enter to confirm or Esc to cancel";

// Asks the questions of the chosen device into `config`, which holds the detected device on entry. 1 when
// every question was answered, 0 when one was cancelled with Esc (answers given until then stay). When the
// window is closed meanwhile, `shutDown` runs and the process ends with exit code 0.
int16_t runSetupScreen(SoundConfig& config, void (*shutDown)());

}  // namespace soundkit
