// The screen as the window shows it: the 4:3 area of 640 x 480 pixels, or a whole multiple of it, filled
// by nearest neighbour, never blurred. Graphics mode fills it pixel for pixel; text mode's 400 rows are
// stretched to its 480.
#pragma once

#include "hosts/frame.h"
#include "hosts/screen_geometry.h"

namespace hosts {

// `out` becomes 640 x scale by 480 x scale; each of its pixels shows the picture's pixel under its centre.
void scaleToScreenArea(const Frame& picture, int scale, Frame& out);
// `out` becomes width x height, black, with the area in its middle; an `out` of that size already
// keeps its bars.
void letterbox(const Frame& area, int width, int height, Frame& out);

}  // namespace hosts
