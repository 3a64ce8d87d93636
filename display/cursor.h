// The software mouse pointer: a 16 x 16 arrow drawn into the planar screen over a saved block of what
// lies under it, so that it can be lifted off before the window is redrawn.
#pragma once

namespace display {

void buildCursorShifts();
void showCursor();
void hideCursor();
void moveCursor();

}  // namespace display
