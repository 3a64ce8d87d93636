// The host backend and the audio backend in force.
#include "hosts/host.h"

#include <atomic>
#include <cassert>

#include "hosts/audio_backend.h"

namespace platform {

namespace {
std::atomic<Host*> currentHost = nullptr;
AudioBackend* currentAudio = nullptr;
}  // namespace

Host& host() {
    Host* const backend = currentHost;
    assert(backend && "no host backend installed");
    return *backend;
}

void setHost(Host* backend) { currentHost = backend; }

void wakeHost() {
    if (Host* const backend = currentHost) backend->wake();
}

AudioBackend* audioBackend() { return currentAudio; }

// A backend is changed only while no output is open, so the old one has nothing left to close.
void useAudioBackend(AudioBackend* backend) {
    if (currentAudio && currentAudio->isOpen()) currentAudio->close();
    currentAudio = backend;
}

}  // namespace platform
