// Web Audio as the audio backend.
#pragma once

#include "hosts/audio_backend.h"

namespace hosts {

AudioBackend& webAudioBackend();

}  // namespace hosts
