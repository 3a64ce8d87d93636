// The view told to the host's mirror (hosts/view_mirror.h): which text, its top line, the band's entry,
// the command just run. The frame tick tells it, so every change of view passes through one place.
#pragma once

#include <optional>

#include "core/frame_tick.h"

namespace core {

// Tells the mirror the view when it differs from the one told last, or when a command was run.
void tellView(std::optional<Command> ran);
// The next view is told as a new one, as at the start of a run.
void forgetToldView();

}  // namespace core
