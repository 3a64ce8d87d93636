// The page's mirror of the view for assistive tools (hosts/web/mirror.js draws it): the menu's entries or
// the article's lines out of sight beside the canvas, a polite live region, and the six commands as buttons.
#pragma once

#include <memory>

#include "hosts/view_mirror.h"

namespace hosts {

std::unique_ptr<ViewMirror> makePageMirror();

}  // namespace hosts
