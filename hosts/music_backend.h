// The door to the host's music: modules loaded from their bytes, and a mixer that renders the one playing
// into the audio output's format. The program installs the backend it has (libxmp's); the sound kit plays
// through the one installed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "hosts/audio_backend.h"

namespace hosts {

class Module {
public:
    virtual ~Module() = default;
    // False when the bytes are no module the backend takes. The bytes may go once this returns.
    virtual bool load(std::span<const uint8_t> bytes) = 0;
};

// Call start and stop under an AudioOutputLock while the output pulls from fill.
class Mixer {
public:
    virtual ~Mixer() = default;
    // Plays a module of the same backend from its beginning, forever looping; false when it cannot.
    virtual bool start(Module& module) = 0;
    // Silence from now on; the module stays loaded.
    virtual void stop() = 0;
    // Whether this module is the one that sounds.
    virtual bool isPlaying(const Module& module) const = 0;
    // The output's source.
    virtual void fill(uint8_t* stream, int bytes) = 0;
};

class MusicBackend {
public:
    virtual ~MusicBackend() = default;
    // A module to load into; none when the backend has no memory for one.
    virtual std::unique_ptr<Module> newModule() = 0;
    // May throw std::bad_alloc.
    virtual std::unique_ptr<Mixer> newMixer(const AudioFormat& format) = 0;
};

// The backend in force; one must be installed before the sound kit loads a module.
MusicBackend& musicBackend();
void useMusicBackend(MusicBackend* backend);

}  // namespace hosts
