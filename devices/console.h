// The PC as its host sees it: the adapter's scan-out as the picture to present, the keyboard controller
// and the mouse driver as the takers of the user's input; and the devices' power-on state.
#pragma once

#include "devices/shown_picture.h"
#include "devices/vga.h"
#include "hosts/host.h"

namespace devices {

class PcConsole : public hosts::Console {
public:
    bool takeChangedRows(hosts::PictureRows& target) override;
    void keyEvent(int hostScancode, bool pressed) override;
    void mouseMotion(int x, int y) override;
    void mouseButton(int button, bool down) override;

private:
    ShownPicture shown_{vga()};
};

// Puts the machine's devices (adapter, keyboard controller, mouse driver) back to their power-on state.
void resetMachine();

}  // namespace devices
