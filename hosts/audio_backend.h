// The door to the host's audio: one stream in an exact format, pulled from a source that runs beside the
// program as a sound card's interrupt did. Each backend (SDL2 audio, the headless machine's virtual
// output) stands behind it; the devices' audio output talks to the one installed.
#pragma once

#include <cstdint>
#include <functional>

namespace hosts {

struct AudioFormat {
    uint32_t rate = 44100;  // frames per second
    int bits = 16;          // 8: unsigned bytes; 16: signed native-endian words
    int channels = 2;       // 1 or 2, interleaved left, right
    int frameBytes() const { return bits / 8 * channels; }
};

// Fills `bytes` bytes (whole frames) of the stream. Called on the output's own thread under SDL; call
// nothing of the program from it but what the audio lock guards.
using AudioSource = std::function<void(uint8_t* stream, int bytes)>;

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

// The backend in force; none until one is installed, and with none no output can be had.
AudioBackend* audioBackend();
// Installs a backend (or none), closing an output the one before still had open.
void useAudioBackend(AudioBackend* backend);

}  // namespace hosts
