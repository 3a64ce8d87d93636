// Module playing with libxmp: a module loaded from bytes in memory, and the mixer that renders the one
// playing into the audio output's format.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hosts/music_backend.h"

namespace hosts {

class ModulePlayer final : public Module {
public:
    ModulePlayer();
    ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    // False when libxmp has no context to give (out of memory).
    bool ready() const { return context_ != nullptr; }
    // False when libxmp does not take the bytes for a module. The bytes may go once this returns.
    bool load(std::span<const uint8_t> bytes) override;
    bool loaded() const { return loaded_; }

private:
    friend class ModuleMixer;
    void* context_ = nullptr;  // xmp_context
    bool loaded_ = false;
    bool started_ = false;
};

// Renders the playing module, or silence when none plays. libxmp mixes 16-bit signed frames at up to its
// highest rate; faster outputs are reached by linear interpolation, and 8-bit outputs take the high bytes.
// Call start and stop under an AudioOutputLock while the output pulls from fill.
class ModuleMixer final : public Mixer {
public:
    explicit ModuleMixer(const AudioFormat& format);
    ~ModuleMixer();
    ModuleMixer(const ModuleMixer&) = delete;
    ModuleMixer& operator=(const ModuleMixer&) = delete;

    // Plays the module from its beginning, forever looping; false when libxmp cannot play at the rate.
    bool start(ModulePlayer& module);
    bool start(Module& module) override { return start(static_cast<ModulePlayer&>(module)); }
    // Silence from now on; the module stays loaded.
    void stop() override;
    // Whether this module is the one that sounds.
    bool isPlaying(const Module& module) const override { return playing_ == &module; }
    // The output's source.
    void fill(uint8_t* stream, int bytes) override;

    const AudioFormat& format() const { return format_; }
    uint32_t renderRate() const { return renderRate_; }

private:
    void renderFrames(int16_t* out, size_t frames);
    void resampleFrames(int16_t* out, size_t frames);
    const int16_t* nextSourceFrame();

    AudioFormat format_;
    uint32_t renderRate_;
    uint64_t step_;  // source frames per output frame, 32.32 fixed point
    ModulePlayer* playing_ = nullptr;
    std::vector<int16_t> mix_;
    std::vector<int16_t> source_;
    size_t sourceAt_ = 0;
    uint64_t phase_ = 0;
    int16_t previous_[2] = {};
    int16_t next_[2] = {};
};

// libxmp as the music backend: its modules are ModulePlayers (none when libxmp has no context to give),
// its mixers ModuleMixers.
MusicBackend& xmpMusic();

}  // namespace hosts
