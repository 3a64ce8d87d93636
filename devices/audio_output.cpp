// The calls that go to the backend in force; with none, the output is never there.
#include "devices/audio_output.h"

namespace devices {

bool audioOutputAvailable() {
    hosts::AudioBackend* backend = hosts::audioBackend();
    return backend && backend->available();
}

bool openAudioOutput(const hosts::AudioFormat& format, hosts::AudioSource source) {
    hosts::AudioBackend* backend = hosts::audioBackend();
    // With no backend, or one already open, the new source is dropped unused and a stream that is
    // running goes on undisturbed.
    if (!backend || backend->isOpen()) return false;
    return backend->open(format, std::move(source));
}

bool closeAudioOutput() {
    hosts::AudioBackend* backend = hosts::audioBackend();
    // Closing when nothing is open counts as success, so false comes only from the backend's own
    // close().
    return backend && backend->isOpen() ? backend->close() : true;
}

bool audioOutputOpen() {
    hosts::AudioBackend* backend = hosts::audioBackend();
    return backend && backend->isOpen();
}

AudioOutputLock::AudioOutputLock() {
    if (hosts::AudioBackend* backend = hosts::audioBackend()) backend->lock();
}

// The backend is looked up afresh here, so the one in force must not change while a lock is held.
AudioOutputLock::~AudioOutputLock() {
    if (hosts::AudioBackend* backend = hosts::audioBackend()) backend->unlock();
}

}  // namespace devices
