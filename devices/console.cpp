// Only the rows that really changed since the picture taken last are scanned out, straight into the
// host's memory for them.
#include "devices/console.h"

#include "devices/keyboard.h"
#include "devices/mouse.h"
#include "devices/scanout.h"

namespace devices {

bool PcConsole::takeChangedRows(hosts::PictureRows& target) {
    return shown_.update(vga(), [&target](int first, int count) {
        int pitch = 0;
        uint32_t* pixels = target.beginRows(scanOutHeight(vga()), first, count, pitch);
        if (!pixels) return;
        scanOutRows(vga(), first, count, pixels, pitch);
        target.endRows();
    });
}

void PcConsole::keyEvent(int hostScancode, bool pressed) { hostKeyEvent(hostScancode, pressed); }

void PcConsole::mouseMotion(int x, int y) { hostMouseMotion(x, y); }

void PcConsole::mouseButton(int button, bool down) { hostMouseButton(button, down); }

void resetMachine() {
    vga().setMode(TextMode80x25);
    loadTextModeFont(nullptr);
    setKeyboardVector(0);
    biosFlushKeys();
    setMouseDriverPresent(true);
}

}  // namespace devices
