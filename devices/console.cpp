// A picture is scanned out only when the display memory really changed since the one taken last.
#include "devices/console.h"

#include "devices/keyboard.h"
#include "devices/mouse.h"
#include "devices/scanout.h"

namespace platform {

bool PcConsole::takeChangedFrame(Frame& frame) {
    const uint64_t change = vga().changeCount();
    if (taken_ && change != takenChange_ && sameScanOut(vga(), *shown_)) takenChange_ = change;
    if (taken_ && change == takenChange_) return false;
    *shown_ = vga();
    scanOut(vga(), frame);
    takenChange_ = change;
    taken_ = true;
    return true;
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

}  // namespace platform
