// A tick waits for the retrace, moves the pointer, and runs at most one command. Every command ends by
// waiting for its key's release, so a held function key runs it once.
#include "core/frame_tick.h"

#include "content/article_output.h"
#include "core/key_latch.h"
#include "core/tunes.h"
#include "core/view_report.h"
#include "devices/mouse.h"
#include "display/cursor.h"
#include "display/screen.h"
#include "display/text_window.h"
#include "hosts/host.h"

namespace core {

namespace {

void runMusic() {
    auto& s = viewerState;
    if (++s.tuneIndex == core::TuneTable.size()) s.tuneIndex = 0;
    core::stopTune();
    core::playTune(s.tuneIndex);
}

// The printer device is written with the keyboard handed back to the system, and the screen is drawn
// again after it.
void runPrint() {
    auto& s = viewerState;
    if (s.viewMode != ViewMode::Article) return;
    unhookKeyboard();
    content::printArticle();
    hookKeyboard();
    display::drawBackground();
    display::blitWindow(s.ringTop);
}

void run(const CommandRect& row) {
    auto& s = viewerState;
    switch (row.command) {
    case Command::Main:
        s.mainRequested = 1;
        break;
    case Command::Music:
        runMusic();
        break;
    case Command::PaletteChange:
        display::nextPalette();
        break;
    case Command::Save:
        content::saveArticle();
        break;
    case Command::Print:
        runPrint();
        break;
    case Command::Quit:
        s.quitRequested = 1;
        break;
    }
    waitKeyRelease(row.makeCode);
}

}  // namespace

bool hitTest() {
    const auto& s = viewerState;
    const int x = static_cast<int16_t>(s.mouseX + 1);
    const int y = static_cast<int16_t>(s.mouseY + 1);
    return s.hitRect.x1 <= x && x <= s.hitRect.x2 && s.hitRect.y1 <= y && y <= s.hitRect.y2;
}

std::optional<Command> commandCheck() {
    auto& s = viewerState;
    if (s.prevMouseButtons == 0 && s.mouseButtons == 1) {
        for (const auto& row : CommandBar) {
            s.hitRect = row.rect;
            if (hitTest()) {
                run(row);
                return row.command;
            }
        }
    }
    const uint8_t key = s.lastScancode;
    for (const auto& row : CommandBar) {
        if (row.makeCode == key) {
            run(row);
            return row.command;
        }
    }
    return std::nullopt;
}

void frameTick() {
    auto& s = viewerState;
    auto& host = hosts::host();
    host.waitRetrace();
    if (host.closeRequested()) s.quitRequested = 1;  // closing the window is QUIT
    if (s.cursorState == CursorState::Shown) {
        s.prevMouseButtons = s.mouseButtons;
        const devices::MouseReading reading = devices::mouseRead();
        s.mouseButtons = reading.buttons;
        s.mouseX = reading.x;
        s.mouseY = reading.y;
        display::moveCursor();
    }
    tellView(commandCheck());
}

void idleTick() {
    // A button held may still give a latched click or release at the next read of the mouse; a key held
    // here changes nothing however long it is held, and the watched folder wakes the host itself.
    if (viewerState.mouseButtons == 0) hosts::host().restUntilInput(hosts::Host::Repeats::Ignored);
    frameTick();
}

}  // namespace core
