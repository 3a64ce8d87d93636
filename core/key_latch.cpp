// The latch's handler drops prefix bytes, controller replies and codes 0x5A-0x7F (and their releases),
// so the grey cursor keys arrive with the keypad's codes.
#include "core/key_latch.h"

#include "devices/keyboard.h"
#include "hosts/host.h"
#include "state/viewer_state.h"

namespace core {

void keyboardIrq() {
    const uint8_t code = devices::readKeyboardData();
    if ((code & 0x7F) < 0x5A) viewerState.lastScancode = code;
    devices::endOfInterrupt();
}

void hookKeyboard() {
    viewerState.savedKeyboardVector = devices::getKeyboardVector();
    devices::setKeyboardVector(devices::vectorOf(keyboardIrq));
}

void unhookKeyboard() { devices::setKeyboardVector(viewerState.savedKeyboardVector); }

void waitKeyRelease(uint8_t makeCode) {
    auto& host = hosts::host();
    while (viewerState.lastScancode == makeCode) {
        if (host.closeRequested()) {
            viewerState.quitRequested = 1;  // closing the window is QUIT, even while a key is held
            return;
        }
        host.restUntilInput(hosts::Host::Repeats::Ignored);  // only its release ends the wait
        host.waitInput();
    }
}

}  // namespace core
