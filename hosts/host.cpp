// The host backend and the audio, print and music backends in force.
#include "hosts/host.h"

#include <cassert>

#include "hosts/audio_backend.h"
#include "hosts/music_backend.h"
#include "hosts/print_backend.h"

namespace platform {

namespace {
Host* currentHost = nullptr;
AudioBackend* currentAudio = nullptr;
PrintBackend* currentPrint = nullptr;
MusicBackend* currentMusic = nullptr;
}  // namespace

Host& host() {
    assert(currentHost && "no host backend installed");
    return *currentHost;
}

void setHost(Host* backend) { currentHost = backend; }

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

}  // namespace platform
