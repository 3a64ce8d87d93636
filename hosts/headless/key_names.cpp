// SDL's own key-name table, so that names match what the window delivers.
#include "hosts/headless/key_names.h"

#include <SDL.h>

namespace platform {

int hostScancodeFromName(const char* name) {
    const SDL_Scancode code = SDL_GetScancodeFromName(name);
    return code == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(code);
}

}  // namespace platform
