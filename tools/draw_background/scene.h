// The parts of the picture, drawn in this order by main().
#pragma once

#include "canvas.h"

namespace background {

void drawGround(Canvas& canvas);        // the carved-wood surface everything outside the window sits on
void drawWindowGround(Canvas& canvas);  // colours 0 and 1 only: the quiet ground under the text
void drawWindowFrame(Canvas& canvas);   // bevelled frame just outside the window
void drawColumnArt(Canvas& canvas);     // left column: moon medallion and the driftwood pole in the waves
void drawControlBar(Canvas& canvas);    // bottom area: button tray, buttons, the magazine's name

}  // namespace background
