// The PC as its host sees it: the adapter's scan-out as the picture to present, the keyboard controller
// and the mouse driver as the takers of the user's input; and the devices' power-on state.
#pragma once

#include <cstdint>
#include <memory>

#include "devices/vga.h"
#include "hosts/host.h"

namespace platform {

class PcConsole : public Console {
public:
    bool takeChangedFrame(Frame& frame) override;
    void keyEvent(int hostScancode, bool pressed) override;
    void mouseMotion(int x, int y) override;
    void mouseButton(int button, bool down) override;

private:
    bool taken_ = false;
    uint64_t takenChange_ = 0;
    // What the picture last taken showed, to tell a real change from bytes written back as they were (the
    // pointer).
    std::unique_ptr<Vga> shown_ = std::make_unique<Vga>();
};

// Puts the machine's devices (adapter, keyboard controller, mouse driver) back to their power-on state.
void resetMachine();

}  // namespace platform
