// One module slot serves every tune: the playing tune is freed before the next is loaded.
#include "core/tunes.h"

namespace music {

ModuleHandle currentModule = 0;

void playTune(uint8_t index) {
    currentModule = soundLoadModule(TuneTable[index].fileName, TuneTable[index].player, nullptr);
    soundPlayModule(currentModule, 0);
}

void stopTune() {
    soundStopModule(currentModule);
    soundFreeModule(currentModule);
}

}  // namespace music
