// One pass reads lastScancode once and acts on that copy. Line keys act again on every pass while held;
// page keys and Esc wait for their key's release, so one press moves one step.
#include "core/navigation.h"

#include <algorithm>

#include "content/content_store.h"
#include "core/frame_tick.h"
#include "core/issue_reload.h"
#include "core/key_latch.h"
#include "core/scrolling.h"
#include "core/view_report.h"
#include "display/cursor.h"
#include "display/screen.h"
#include "display/text_layout.h"
#include "display/text_window.h"
#include "state/viewer_state.h"

namespace core {

namespace {

// What runNavigation does after a pass: go round again, enter the menu afresh, or return.
enum class Next { Pass, Menu, Exit };

int16_t pageTarget(uint8_t key) {
    const auto& s = viewerState;
    // The greatest top line, negative when the text is shorter than the window; the outer max with
    // 0 covers that case.
    const int last = s.lineCount - LinesBeyondTop;
    switch (key) {
    case KeyPageUp:
        return static_cast<int16_t>(std::max(s.topLine - 23, 0));
    case KeyPageDown:
        return static_cast<int16_t>(std::max(std::min(s.topLine + 23, last), 0));
    case KeyHome:
        return 0;
    default:  // End
        return static_cast<int16_t>(std::max(last, 0));
    }
}

// The pointer stays hidden until the release, because the wait runs no tick that could move it.
void pageAction(uint8_t key) {
    display::hideCursor();
    redrawWindow(pageTarget(key));
    waitKeyRelease(key);
    display::showCursor();
}

void lineUp() {
    auto& s = viewerState;
    if (s.topLine > 0) {
        scrollUp();
        --s.topLine;
    } else {
        // The tick keeps the pointer and the command bar working while the key is held at the
        // edge.
        idleTick();  // nothing left to scroll
    }
}

void lineDown() {
    auto& s = viewerState;
    // The same bound as `last` in pageTarget, so line and page keys stop at the same place.
    if (s.topLine + LinesBeyondTop < s.lineCount) {
        scrollDown();
        ++s.topLine;
    } else {
        idleTick();
    }
}

Next dispatchPass() {
    auto& s = viewerState;
    bringInChangedIssue();  // between passes, where no scroll or command is under way
    const uint8_t k = s.lastScancode;
    const bool menu = s.viewMode == ViewMode::Menu;
    if (menu) {
        if (k == KeyEsc) return Next::Exit;
        // The menu is already showing, so a MAIN request is dropped here; otherwise the next test
        // would enter it again.
        s.mainRequested = 0;
    }
    // This goes ahead of the quit test, but a pending quit is not lost: enterMenu leaves
    // quitRequested set and the next pass exits.
    if (k == KeyEsc || s.mainRequested == 1) return Next::Menu;
    if (s.quitRequested == 1) return Next::Exit;
    switch (k) {
    case KeyUp:
        lineUp();
        return Next::Pass;
    case KeyDown:
        lineDown();
        return Next::Pass;
    case KeyPageUp:
    case KeyPageDown:
    case KeyHome:
    case KeyEnd:
        pageAction(k);
        return Next::Pass;
    default:
        break;
    }
    if (menu && k == KeyEnter) {
        openArticle();
        return Next::Pass;
    }
    idleTick();
    return Next::Pass;
}

}  // namespace

// The ring starts again at row 0, so the lines rendered from `top` are also copied to the screen
// from row 0.
void redrawWindow(int16_t top) {
    auto& s = viewerState;
    s.topLine = top;
    s.renderLine = top;
    s.ringTop = 0;
    display::renderWindowLines();
    display::blitWindow(0);
}

void enterMenu() {
    auto& s = viewerState;
    s.mainRequested = 0;
    waitKeyRelease(KeyEsc);  // the Esc that left an article must not also quit
    s.currentText = s.menuText.data();
    s.viewMode = ViewMode::Menu;
    s.textSize = content::MenuTextBytes;
    display::countLines();
    display::drawBackground();
    s.renderColumn = 0;
    redrawWindow(s.menuTopLine);
}

// The index is used unchecked, so a caller must rule out NoArticle first, as openArticle does.
// Size and offset are stored before the copy, which takes no arguments.
void takeArticle(uint16_t article) {
    auto& s = viewerState;
    const content::ArticleRecord& record = s.articleDirectory[article];
    s.textSize = record.size;
    s.textOffset = record.offset;
    std::copy(record.name.begin(), record.name.end(), s.currentFileName.begin());
    content::copyArticleText();
    s.currentText = s.articleBuffer.data();
    display::countLines();
}

void openArticle() {
    auto& s = viewerState;
    // A top line past the end of the table counts as a line without an article.
    const uint16_t a = s.topLine < content::MenuLineTableEntries ? s.menuLineTable[s.topLine] : content::NoArticle;
    if (a == content::NoArticle) {
        frameTick();
        return;
    }
    // Saved before redrawWindow(0) overwrites topLine; enterMenu later returns to this line.
    s.menuTopLine = s.topLine;
    s.viewMode = ViewMode::Article;
    takeArticle(a);
    s.renderColumn = 0;
    redrawWindow(0);
    frameTick();
}

void runNavigation() {
    forgetToldView();
    enterMenu();
    for (;;) {
        switch (dispatchPass()) {
        case Next::Pass:
            break;
        case Next::Menu:
            enterMenu();
            break;
        case Next::Exit:
            return;
        }
    }
}

}  // namespace core
