// The backend in force, and the calls that go to it.
#include "platform/audio_output.h"

#include "platform/audio_backend.h"
#include "platform/virtual_audio.h"

namespace platform {

namespace {

AudioBackend* current = nullptr;

AudioBackend& backend() { return current ? *current : sdlAudioBackend(); }

// A backend is changed only while no output is open, so the old one has nothing left to close.
void switchTo(AudioBackend* next) {
    if (audioOutputOpen()) closeAudioOutput();
    current = next;
}

}  // namespace

bool audioOutputAvailable() { return backend().available(); }

bool openAudioOutput(const AudioFormat& format, AudioSource source) {
    if (backend().isOpen()) return false;
    return backend().open(format, std::move(source));
}

bool closeAudioOutput() { return backend().isOpen() ? backend().close() : true; }

bool audioOutputOpen() { return backend().isOpen(); }

AudioOutputLock::AudioOutputLock() { backend().lock(); }
AudioOutputLock::~AudioOutputLock() { backend().unlock(); }

void useVirtualAudio(HeadlessHost& host, const std::string& wavPath, bool outputAvailable, AudioListener* listener) {
    switchTo(nullptr);
    VirtualAudio& virtualOutput = virtualAudioBackend();
    virtualOutput.attach(host, wavPath, outputAvailable, listener);
    current = &virtualOutput;
}

void useSdlAudio() {
    switchTo(nullptr);
    virtualAudioBackend().detach();
}

}  // namespace platform
