// Where the viewer puts things on the screen, taken from the viewer's own geometry; the picture is drawn
// around these.
#pragma once

#include "hosts/screen_geometry.h"

namespace background {

using Rect = platform::ScreenRect;
using Button = platform::ScreenButton;
using platform::SelectionBand;
using platform::TextWindow;
inline constexpr const auto& Buttons = platform::ScreenButtons;

}  // namespace background
