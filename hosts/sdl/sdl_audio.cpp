// SDL2 audio. The device is opened in exactly the format asked for (SDL converts for the hardware if it
// must), with a buffer of about 20 ms, so that the stream follows the program closely.
#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>

namespace hosts {

namespace {

// Plays the program's sound by letting SDL pull it: open stores the source and starts the device,
// whose callback then asks the source for each block until close. A nonzero device_ means that the
// device is open, and lock and unlock do nothing without one.
class SdlAudio : public AudioBackend {
public:
    bool available() override;
    bool open(const AudioFormat& format, AudioSource source) override;
    bool close() override;
    bool isOpen() const override { return device_ != 0; }
    void lock() override {
        if (device_) SDL_LockAudioDevice(device_);
    }
    void unlock() override {
        if (device_) SDL_UnlockAudioDevice(device_);
    }

private:
    // Runs on SDL's audio thread, so state shared with the source is to be changed under lock().
    static void callback(void* user, Uint8* stream, int bytes) { static_cast<SdlAudio*>(user)->source_(stream, bytes); }

    SDL_AudioDeviceID device_ = 0;
    AudioSource source_;
};

// Doubles from 256 until the buffer holds a fiftieth of a second: 44100 Hz needs 882 frames and
// gets 1024, about 23 ms.
Uint16 framesForLatency(uint32_t rate) {
    Uint16 frames = 256;
    while (frames < 8192 && frames < rate / 50) frames = static_cast<Uint16>(frames * 2);
    return frames;
}

bool SdlAudio::available() {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void*, Uint8* stream, int bytes) { std::fill(stream, stream + bytes, Uint8{0}); };
    SDL_AudioSpec have{};
    // Any format will do, as only whether a device opens matters; the probe is never unpaused.
    const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (probe) SDL_CloseAudioDevice(probe);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return probe != 0;
}

bool SdlAudio::open(const AudioFormat& format, AudioSource source) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Set before the device exists, since the callback uses it as soon as the device is unpaused.
    source_ = std::move(source);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.rate);
    want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = framesForLatency(format.rate);
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        source_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SdlAudio::close() {
    // The device goes before the source, or a callback still running could find source_ empty.
    SDL_CloseAudioDevice(device_);  // waits for a callback under way
    device_ = 0;
    source_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

}  // namespace

AudioBackend& sdlAudioBackend() {
    static SdlAudio backend;
    return backend;
}

void useSdlAudio() { useAudioBackend(&sdlAudioBackend()); }

}  // namespace hosts
