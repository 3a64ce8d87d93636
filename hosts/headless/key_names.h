// Host key names, as the window system calls them ("Down", "PageDown", "Return", "Left Shift", "F1").
#pragma once

namespace hosts {

// The host scancode of a key name, or -1 when no key has that name.
int hostScancodeFromName(const char* name);

}  // namespace hosts
