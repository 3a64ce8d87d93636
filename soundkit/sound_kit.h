// The sound kit, stood in for: the sound configuration and its file "midas.cfg", the set-up screen,
// the output device, and module loading and playing. Every failure ends the process through
// soundFatalExit with "MIDAS Error: " and the text of the error's code; no operation returns an error,
// save the check of a module file that the issue checker asks for.
#pragma once

#include <cstdint>

#include "soundkit/sound_errors.h"

namespace soundkit {

struct SoundConfig {
    int16_t deviceNumber = -1;  // 0-4 in the device table, -1 detect
    int16_t cardType = -1;      // 1-based position in the device's card list
    int16_t port = -1;
    int16_t irq = -1;
    int16_t dma = -1;
    uint16_t mixingRate = 44100;
    uint16_t outputMode = 0;  // 1 mono, 2 stereo, 4 8-bit, 8 16-bit; 0 the device's best
};

enum class Player { S3m, Mod };

// Opaque handle of a loaded module.
using ModuleHandle = int;

extern SoundConfig soundConfig;

void soundSetDefaults();
void soundLoadConfig(const char* fileName);
// The interactive set-up screen, in 80 x 25 text mode: 1 when every question was answered, 0 on Esc.
int16_t soundConfigure();
void soundSaveConfig(const char* fileName);
void soundInit();
// What soundLoadModule would make of the file, without loading it for play: Ok, or the error it would end
// the program with (a missing file, one not of the player's format, a damaged one).
SoundError soundCheckModule(const char* fileName, Player player);
ModuleHandle soundLoadModule(const char* fileName, Player player, void (*sampleCallback)() = nullptr);
void soundPlayModule(ModuleHandle module, int extraChannels);
void soundStopModule(ModuleHandle module);
void soundFreeModule(ModuleHandle module);
void soundClose();
[[noreturn]] void soundFatalExit(const char* message);

}  // namespace soundkit
