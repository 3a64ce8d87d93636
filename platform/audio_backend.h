// The backends behind audio_output.h.
#pragma once

#include "platform/audio_output.h"

namespace platform {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool available() = 0;
    virtual bool open(const AudioFormat& format, AudioSource source) = 0;
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

// The real output: SDL2 audio on the desktop, Web Audio in the page.
AudioBackend& systemAudioBackend();

}  // namespace platform
