// One module slot serves every tune: the playing tune is freed before the next is loaded.
#include "core/tunes.h"

#include <string>

namespace core {

soundkit::ModuleHandle currentModule = 0;

namespace {

std::string tuneFolder;  // empty: the current folder

}  // namespace

void setTuneFolder(const std::string& folder) { tuneFolder = folder.empty() ? folder : folder + "/"; }

void playTune(uint8_t index) {
    const std::string file = tuneFolder + TuneTable[index].fileName;
    currentModule = soundkit::soundLoadModule(file.c_str(), TuneTable[index].player, nullptr);
    soundkit::soundPlayModule(currentModule, 0);
}

void stopTune() {
    soundkit::soundStopModule(currentModule);
    soundkit::soundFreeModule(currentModule);
}

}  // namespace core
