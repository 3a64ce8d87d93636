// The machine's audio output: one stream in an exact format, filled by a source that runs beside the
// program as a sound card's interrupt did, through the host's audio backend in force.
#pragma once

#include "hosts/audio_backend.h"

namespace devices {

// Whether an output could be opened now; opens nothing that stays open.
bool audioOutputAvailable();
// Opens the output in exactly that format and starts pulling from the source. False when the output
// cannot be had (no device, the format refused, the recording file not writable); one output at a time.
bool openAudioOutput(const hosts::AudioFormat& format, hosts::AudioSource source);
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

}  // namespace devices
