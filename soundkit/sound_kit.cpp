// The kit's operations. Every failure shuts down what the kit has open, then ends the process through
// soundFatalExit; modules are loaded whole and checked before the output's thread can see them.
#include "soundkit/sound_kit.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "devices/audio_output.h"
#include "devices/dos_files.h"
#include "devices/files.h"
#include "devices/process.h"
#include "devices/vga.h"
#include "hosts/music_backend.h"
#include "soundkit/device_table.h"
#include "soundkit/module_check.h"
#include "soundkit/setup_screen.h"
#include "soundkit/sound_config.h"
#include "soundkit/sound_errors.h"

namespace soundkit {

SoundConfig soundConfig;

namespace {

// No module of the two formats comes near this; a larger file would not have fitted in a PC's memory.
constexpr size_t LargestModuleBytes = 32u << 20;

struct Kit {
    bool initialised = false;
    int16_t device = -1;
    std::unique_ptr<hosts::Mixer> mixer;  // while the output is open
    std::map<ModuleHandle, std::unique_ptr<hosts::Module>> modules;
    ModuleHandle playing = 0;
    ModuleHandle nextHandle = 1;
};

Kit kit;

// Closes everything the kit has open, in the order the sound kit took it down; the first failure.
SoundError shutDown() {
    SoundError result = SoundError::Ok;
    if (kit.mixer) {
        {
            devices::AudioOutputLock lock;
            kit.mixer->stop();
        }
        if (!devices::closeAudioOutput()) result = SoundError::UnableToWriteFile;
        kit.mixer.reset();
    }
    kit.playing = 0;
    kit.modules.clear();
    kit.initialised = false;
    kit.device = -1;
    return result;
}

[[noreturn]] void fatal(const char* prefix, SoundError error) {
    const std::string message = std::string(prefix) + soundErrorText(error);
    soundFatalExit(message.c_str());
}

[[noreturn]] void fail(SoundError error) {
    const SoundError closing = shutDown();
    if (closing != SoundError::Ok) fatal("FATAL MIDAS uninitialization failure: ", closing);
    fatal("MIDAS Error: ", error);
}

void shutDownForExit() { shutDown(); }

int16_t detectDevice() { return devices::audioOutputAvailable() ? SoundBlasterDevice : NoSoundDevice; }

// The whole file, or the error that kept it from being read.
SoundError readWholeFile(const char* fileName, std::vector<uint8_t>& bytes) {
    const std::string name = devices::resolveDosName(fileName);
    int error = 0;
    const int fd = devices::openRegularFile(name.c_str(), error);
    if (fd < 0) return openForReadingError(error);
    const devices::WholeRead read = devices::readWholeFile(fd, bytes, LargestModuleBytes, error);
    devices::closeFile(fd);
    if (read == devices::WholeRead::Failed) return errorFromErrno(error, SoundError::UnableToReadFile);
    if (read == devices::WholeRead::TooLarge) return SoundError::OutOfConventionalMemory;
    return SoundError::Ok;
}

hosts::Module& moduleOf(ModuleHandle module) {
    const auto found = kit.modules.find(module);
    if (found == kit.modules.end()) fail(SoundError::InvalidArguments);
    return *found->second;
}

}  // namespace

void soundSetDefaults() {
    shutDown();
    soundConfig = SoundConfig{};
    soundConfig.deviceNumber = -1;
    soundConfig.cardType = -1;
    soundConfig.port = -1;
    soundConfig.irq = -1;
    soundConfig.dma = -1;
    soundConfig.mixingRate = DefaultMixingRate;
    soundConfig.outputMode = 0;
}

void soundLoadConfig(const char* fileName) {
    const SoundError error = readConfigFile(fileName, soundConfig);
    if (error != SoundError::Ok) fail(error);
}

int16_t soundConfigure() {
    devices::vga().setMode(devices::TextMode80x25);
    soundConfig.deviceNumber = detectDevice();
    return runSetupScreen(soundConfig, &shutDownForExit);
}

void soundSaveConfig(const char* fileName) {
    const SoundError error = writeConfigFile(fileName, soundConfig);
    if (error != SoundError::Ok) fail(error);
}

void soundInit() {
    if (kit.initialised) return;
    SoundConfig chosen = soundConfig;
    if (chosen.deviceNumber < 0 || chosen.deviceNumber >= DeviceCount) chosen.deviceNumber = detectDevice();
    soundConfig.deviceNumber = chosen.deviceNumber;
    const EffectiveOutput output = effectiveOutput(chosen);
    kit.device = output.device;
    kit.initialised = true;
    if (!soundDevice(output.device).playsSound) return;

    const hosts::AudioFormat format{output.mixingRate, output.bits, output.channels};
    try {
        kit.mixer = hosts::musicBackend().newMixer(format);
    } catch (const std::bad_alloc&) {
        fail(SoundError::OutOfConventionalMemory);
    }
    hosts::Mixer* mixer = kit.mixer.get();
    if (!devices::openAudioOutput(format, [mixer](uint8_t* stream, int bytes) { mixer->fill(stream, bytes); })) {
        kit.mixer.reset();
        fail(SoundError::HardwareFailure);
    }
}

namespace {

// The module of the file, loaded as soundLoadModule loads it, or the error that stopped it.
SoundError loadModuleFile(const char* fileName, Player player, std::unique_ptr<hosts::Module>& module) {
    try {
        std::vector<uint8_t> bytes;
        const SoundError read = readWholeFile(fileName, bytes);
        if (read != SoundError::Ok) return read;
        const SoundError checked = checkModule(bytes, player);
        if (checked != SoundError::Ok) return checked;
        module = hosts::musicBackend().newModule();
        if (!module) return SoundError::OutOfConventionalMemory;
        if (!module->load(bytes)) return SoundError::InvalidModuleFile;
    } catch (const std::bad_alloc&) {
        return SoundError::OutOfConventionalMemory;
    }
    return SoundError::Ok;
}

}  // namespace

SoundError soundCheckModule(const char* fileName, Player player) {
    std::unique_ptr<hosts::Module> module;
    return loadModuleFile(fileName, player, module);
}

ModuleHandle soundLoadModule(const char* fileName, Player player, void (*)()) {
    std::unique_ptr<hosts::Module> module;
    const SoundError loaded = loadModuleFile(fileName, player, module);
    if (loaded != SoundError::Ok) fail(loaded);
    // Loaded and checked in full: only now may the output's thread come to see it.
    const ModuleHandle handle = kit.nextHandle++;
    kit.modules.emplace(handle, std::move(module));
    return handle;
}

void soundPlayModule(ModuleHandle module, int) {
    hosts::Module& player = moduleOf(module);
    if (!kit.initialised) fail(SoundError::ChannelsNotOpen);
    kit.playing = module;
    if (!kit.mixer) return;  // no card: the tune is silent
    bool started = false;
    {
        devices::AudioOutputLock lock;
        started = kit.mixer->start(player);
    }
    if (!started) fail(SoundError::HardwareFailure);
}

void soundStopModule(ModuleHandle module) {
    hosts::Module& player = moduleOf(module);
    if (kit.playing == module) kit.playing = 0;
    if (!kit.mixer || !kit.mixer->isPlaying(player)) return;
    devices::AudioOutputLock lock;
    kit.mixer->stop();
}

void soundFreeModule(ModuleHandle module) {
    hosts::Module& player = moduleOf(module);
    if (kit.mixer && kit.mixer->isPlaying(player)) {
        devices::AudioOutputLock lock;
        kit.mixer->stop();
    }
    if (kit.playing == module) kit.playing = 0;
    kit.modules.erase(module);
}

void soundClose() {
    const SoundError error = shutDown();
    if (error != SoundError::Ok) fatal("FATAL MIDAS uninitialization failure: ", error);
}

void soundFatalExit(const char* message) {
    devices::vga().setMode(devices::TextMode80x25);
    std::fwrite(message, 1, std::char_traits<char>::length(message), stdout);
    std::fwrite("\r\n", 1, 2, stdout);
    std::fflush(stdout);
    shutDown();  // gives the audio device back; its own failure can be told no more
    devices::endProcess(1);
}

}  // namespace soundkit
