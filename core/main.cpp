// The viewer in a window of its own, with SDL2 audio.
#include <cstdio>
#include <exception>
#include <memory>

#include "core/startup.h"
#include "devices/console.h"
#include "hosts/host.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_host.h"

int main() {
    platform::PcConsole console;
    std::unique_ptr<platform::Host> window;
    try {
        window = platform::makeSdlHost(console);
    } catch (const platform::NoDisplay& error) {  // before the sound kit writes anything
        std::fprintf(stderr, "diskmag: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "diskmag: cannot open a window: %s\n", error.what());
        return 1;
    }
    platform::setHost(window.get());
    platform::useSdlAudio();
    const int exitCode = core::processEntry();
    platform::useAudioBackend(nullptr);
    platform::setHost(nullptr);
    return exitCode;
}
