// The smooth one-line scrolls of the text window: every step waits in the frame tick for the retrace, so
// commands are served during a scroll too, and then composes the window a little further on.
#pragma once

namespace core {

void scrollDown();
void scrollUp();

}  // namespace core
