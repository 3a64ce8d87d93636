// The setting is read with the desktop's own tool, so that the viewer links nothing of the desktop: where
// there is no such tool or no such setting, the screen reader counts as off.
#include <cstdio>
#include <cstring>

#include "hosts/speechd/speech.h"

namespace hosts {

bool desktopScreenReaderOn() {
    std::FILE* answer =
        popen("gsettings get org.gnome.desktop.a11y.applications screen-reader-enabled 2>/dev/null", "r");
    if (!answer) return false;
    char value[16] = {};
    const bool read = std::fgets(value, sizeof value, answer) != nullptr;
    pclose(answer);
    return read && std::strncmp(value, "true", 4) == 0;
}

}  // namespace hosts
