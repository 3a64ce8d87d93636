// The viewer in a window of its own.
#include <cstdio>
#include <exception>
#include <memory>

#include "core/startup.h"
#include "platform/host.h"
#include "platform/sdl_host.h"

int main() {
    std::unique_ptr<platform::Host> window;
    try {
        window = platform::makeSdlHost();
    } catch (const platform::NoDisplay& error) {  // before the sound kit writes anything
        std::fprintf(stderr, "diskmag: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "diskmag: cannot open a window: %s\n", error.what());
        return 1;
    }
    platform::setHost(window.get());
    const int exitCode = core::processEntry();
    platform::setHost(nullptr);
    return exitCode;
}
