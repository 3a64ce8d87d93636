// Where the viewer puts things on the screen, taken from the viewer's own geometry; the picture is drawn
// around these.
#pragma once

#include "hosts/screen_geometry.h"

namespace background {

using Rect = hosts::ScreenRect;
using Button = hosts::ScreenButton;
using hosts::SelectionBand;
using hosts::TextWindow;
inline constexpr const auto& Buttons = hosts::ScreenButtons;

}  // namespace background
