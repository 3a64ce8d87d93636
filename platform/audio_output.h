// The host's audio output: one stream in an exact format, filled by a source that runs beside the
// program as a sound card's interrupt did. Two backends stand behind it: SDL2 audio, and a virtual output
// driven by the headless machine's clock that can record what it plays into a WAV file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class AudioListener;
class HeadlessHost;

struct AudioFormat {
    uint32_t rate = 44100;  // frames per second
    int bits = 16;          // 8: unsigned bytes; 16: signed native-endian words
    int channels = 2;       // 1 or 2, interleaved left, right
    int frameBytes() const { return bits / 8 * channels; }
};

// Fills `bytes` bytes (whole frames) of the stream. Called on the output's own thread under SDL; call
// nothing of the program from it but what the audio lock guards.
using AudioSource = std::function<void(uint8_t* stream, int bytes)>;

// Whether an output could be opened now; opens nothing that stays open.
bool audioOutputAvailable();
// Opens the output in exactly that format and starts pulling from the source. False when the output
// cannot be had (no device, the format refused, the recording file not writable); one output at a time.
bool openAudioOutput(const AudioFormat& format, AudioSource source);
// Stops and closes the output. False when what it recorded could not be completed.
bool closeAudioOutput();
bool audioOutputOpen();

// While one is held, the source is not running: what it reads may be changed.
class AudioOutputLock {
public:
    AudioOutputLock();
    ~AudioOutputLock();
    AudioOutputLock(const AudioOutputLock&) = delete;
    AudioOutputLock& operator=(const AudioOutputLock&) = delete;
};

// From now on the output is virtual: it opens without SDL (or, with outputAvailable false, never opens),
// and at every refresh of the host the source is pulled for exactly the frames due by that virtual time.
// With a path, they are written to a WAV file in the output's format, whose header is kept valid at every
// write; a listener hears every block too. Call before the output opens; the host and the listener must
// outlive their use.
void useVirtualAudio(HeadlessHost& host, const std::string& wavPath, bool outputAvailable = true,
                     AudioListener* listener = nullptr);
// Back to SDL2 audio.
void useSdlAudio();

}  // namespace platform
