// Start-up order matters: the first tune plays before the display leaves text mode, the pointer is set up
// before the keyboard is taken, and at exit the keyboard is given back before the mode is restored and
// the tune stopped. The DOS memory shrink and the processor test have no meaning here and are left out.
#include "core/startup.h"

#include "content/content_store.h"
#include "core/key_latch.h"
#include "core/navigation.h"
#include "core/tunes.h"
#include "devices/console.h"
#include "devices/dos_files.h"
#include "devices/mouse.h"
#include "devices/process.h"
#include "devices/vga.h"
#include "display/cursor.h"
#include "display/screen.h"
#include "soundkit/sound_kit.h"
#include "state/viewer_state.h"

namespace core {

namespace {

constexpr const char* ConfigFile = "midas.cfg";

void setUpMouse() {
    auto& s = viewerState;
    if (devices::mouseReset() != devices::MouseDriverInstalled) s.cursorState = CursorState::Absent;
    devices::mouseSetRangeX(0, 638);
    devices::mouseSetRangeY(0, 477);
    display::buildCursorShifts();
    const devices::MouseReading reading = devices::mouseRead();
    s.mouseButtons = reading.buttons;
    s.mouseX = reading.x;
    s.mouseY = reading.y;
    display::showCursor();
}

}  // namespace

int processEntry() {
    try {
        return startUp();
    } catch (const devices::ProcessEnd& end) {
        return end.exitCode;
    }
}

uint8_t startUp() {
    soundkit::soundSetDefaults();
    if (devices::findPlainFile(ConfigFile))
        soundkit::soundLoadConfig(ConfigFile);
    else
        soundkit::soundConfigure();
    soundkit::soundSaveConfig(ConfigFile);
    soundkit::soundInit();
    viewerMain();
    soundkit::soundClose();
    return 0;
}

void powerOn() {
    devices::resetMachine();
    resetViewerState();
    core::setTuneFolder("");
}

void viewerMain() {
    auto& s = viewerState;
    core::playTune(0);
    s.savedVideoMode = devices::vga().mode();
    content::computeArticleOffsets();
    display::setUpScreen();
    setUpMouse();
    hookKeyboard();
    runNavigation();

    // The exit path. The interrupt controller's mask has nothing to clear here.
    unhookKeyboard();
    devices::vga().setMode(s.savedVideoMode);
    core::stopTune();
}

}  // namespace core
