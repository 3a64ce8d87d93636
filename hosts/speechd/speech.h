// The view said aloud through speech-dispatcher (libspeechd): each change of view cuts short what is still
// being said of the one before, then says the new one's utterances (hosts/narration.h) in order.
#pragma once

#include <memory>
#include <string>

#include "hosts/view_mirror.h"

namespace hosts {

// A mirror that speaks, or nullptr with the reason in `why` when no speech-dispatcher answers.
std::unique_ptr<ViewMirror> openSpeech(std::string& why);
// The desktop's screen reader is on (GNOME's accessibility setting, where the desktop keeps one).
bool desktopScreenReaderOn();

}  // namespace hosts
