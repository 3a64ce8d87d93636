// The calls that go to the backend in force; with none, the output is never there.
#include "devices/audio_output.h"

namespace platform {

bool audioOutputAvailable() {
    AudioBackend* backend = audioBackend();
    return backend && backend->available();
}

bool openAudioOutput(const AudioFormat& format, AudioSource source) {
    AudioBackend* backend = audioBackend();
    if (!backend || backend->isOpen()) return false;
    return backend->open(format, std::move(source));
}

bool closeAudioOutput() {
    AudioBackend* backend = audioBackend();
    return backend && backend->isOpen() ? backend->close() : true;
}

bool audioOutputOpen() {
    AudioBackend* backend = audioBackend();
    return backend && backend->isOpen();
}

AudioOutputLock::AudioOutputLock() {
    if (AudioBackend* backend = audioBackend()) backend->lock();
}

AudioOutputLock::~AudioOutputLock() {
    if (AudioBackend* backend = audioBackend()) backend->unlock();
}

}  // namespace platform
