// The host backend and the audio, print and music backends in force.
#include "hosts/host.h"

#include <atomic>
#include <cassert>

#include "hosts/audio_backend.h"
#include "hosts/music_backend.h"
#include "hosts/print_backend.h"

namespace hosts {

namespace {
std::atomic<Host*> currentHost = nullptr;
AudioBackend* currentAudio = nullptr;
PrintBackend* currentPrint = nullptr;
MusicBackend* currentMusic = nullptr;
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

PrintBackend* printBackend() { return currentPrint; }

void usePrintBackend(PrintBackend* backend) { currentPrint = backend; }

MusicBackend& musicBackend() {
    assert(currentMusic && "no music backend installed");
    return *currentMusic;
}

void useMusicBackend(MusicBackend* backend) { currentMusic = backend; }

// A backend is changed only while no output is open, so the old one has nothing left to close.
void useAudioBackend(AudioBackend* backend) {
    if (currentAudio && currentAudio->isOpen()) currentAudio->close();
    currentAudio = backend;
}

}  // namespace hosts
