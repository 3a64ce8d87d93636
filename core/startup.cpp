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
    if (platform::mouseReset() != platform::MouseDriverInstalled) s.cursorState = CursorState::Absent;
    platform::mouseSetRangeX(0, 638);
    platform::mouseSetRangeY(0, 477);
    display::buildCursorShifts();
    const platform::MouseReading reading = platform::mouseRead();
    s.mouseButtons = reading.buttons;
    s.mouseX = reading.x;
    s.mouseY = reading.y;
    display::showCursor();
}

}  // namespace

int processEntry() {
    try {
        return startUp();
    } catch (const platform::ProcessEnd& end) {
        return end.exitCode;
    }
}

uint8_t startUp() {
    music::soundSetDefaults();
    if (platform::findPlainFile(ConfigFile))
        music::soundLoadConfig(ConfigFile);
    else
        music::soundConfigure();
    music::soundSaveConfig(ConfigFile);
    music::soundInit();
    viewerMain();
    music::soundClose();
    return 0;
}

void powerOn() {
    platform::resetMachine();
    resetViewerState();
    music::setTuneFolder("");
}

void viewerMain() {
    auto& s = viewerState;
    music::playTune(0);
    s.savedVideoMode = platform::vga().mode();
    content::computeArticleOffsets();
    display::setUpScreen();
    setUpMouse();
    hookKeyboard();
    runNavigation();

    // The exit path. The interrupt controller's mask has nothing to clear here.
    unhookKeyboard();
    platform::vga().setMode(s.savedVideoMode);
    music::stopTune();
}

}  // namespace core
