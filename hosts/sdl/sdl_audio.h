// SDL2 audio as the host's audio backend.
#pragma once

#include "hosts/audio_backend.h"

namespace hosts {

AudioBackend& sdlAudioBackend();
// From now on the output is SDL2 audio.
void useSdlAudio();

}  // namespace hosts
