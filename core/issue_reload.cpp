// The place kept is the article open (found by its name, wherever the directory now has it) and its top
// line, or the menu entry under the band, each clamped to the new text; the menu remembers the open
// article's entry at its new line. A watch thread wakes the host at each change, so the window may rest
// meanwhile. The palette in force stays
// the same one of the cycle (or the initial one), in its new colours.
#include "core/issue_reload.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "content/content_store.h"
#include "content/issue_in_force.h"
#include "content/issue_reader.h"
#include "core/navigation.h"
#include "devices/folder_watch.h"
#include "display/cursor.h"
#include "display/screen.h"
#include "display/text_layout.h"
#include "hosts/host.h"
#include "state/viewer_state.h"

namespace core {
namespace {

struct Watched {
    devices::Path folder;
    devices::FolderWatch watch;
};
std::unique_ptr<Watched> watched;

uint16_t articleOnLine(int line) {
    return line >= 0 && line < content::MenuLineTableEntries ? viewerState.menuLineTable[line] : content::NoArticle;
}

// The menu's top line that puts the article's entry under the band, or none.
int topLineOf(uint16_t article) {
    const auto& table = viewerState.menuLineTable;
    const auto found = std::find(table.begin(), table.end(), article);
    return article == content::NoArticle || found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

// The open article in the new directory: the one of its name, else the one at its old place.
uint16_t openArticleIn(const content::ArticleDirectory& directory, uint16_t oldPlace) {
    const auto& name = viewerState.currentFileName;
    for (size_t i = 0; i < directory.size(); ++i)
        if (std::equal(directory[i].name.begin(), directory[i].name.end(), name.begin()))
            return static_cast<uint16_t>(i);
    return oldPlace;
}

int16_t clampedTop(int top) {
    return static_cast<int16_t>(std::clamp(top, 0, std::max(viewerState.lineCount - LinesBeyondTop, 0)));
}

void bringInKeepingPlace(content::Issue issue) {
    auto& s = viewerState;
    const bool reading = s.viewMode == ViewMode::Article;
    uint16_t entry = articleOnLine(reading ? s.menuTopLine : s.topLine);
    const bool initialInForce = s.paletteCursor == 0 && s.currentPalette != s.paletteA;

    content::bringIn(std::move(issue));
    content::computeArticleOffsets();
    if (reading) entry = openArticleIn(s.articleDirectory, entry);
    if (!initialInForce) s.currentPalette = display::paletteByReference(s.paletteCycle[s.paletteCursor]);
    display::setPaletteRegisters();
    display::loadDacPalette();

    const bool pointerShown = s.cursorState == CursorState::Shown;
    if (pointerShown) display::hideCursor();
    display::buildCursorShifts();
    display::drawBackground();
    s.renderColumn = 0;
    if (reading) {
        takeArticle(entry);
        if (const int top = topLineOf(entry); top >= 0) s.menuTopLine = static_cast<int16_t>(top);
        redrawWindow(clampedTop(s.topLine));
    } else {
        s.currentText = s.menuText.data();
        s.textSize = content::MenuTextBytes;
        display::countLines();
        const int top = topLineOf(entry);
        redrawWindow(clampedTop(top >= 0 ? top : s.topLine));
    }
    // Drawn now, not at the next tick: a second reload before that tick would leave the screen as last
    // shown, and the window would rest without ever drawing the pointer.
    if (pointerShown) {
        display::showCursor();
        display::moveCursor();
    }
}

}  // namespace

void watchIssueFolder(const devices::Path& folder) {
    watched.reset(new Watched{folder, devices::FolderWatch(folder, hosts::wakeHost)});
}

void stopWatchingIssueFolder() { watched.reset(); }

void bringInChangedIssue() {
    if (!watched || !watched->watch.changed()) return;
    content::IssueReading reading = content::readIssue(watched->folder);
    for (const std::string& problem : reading.problems) {
        std::fprintf(stderr, "%s\n", content::inFolder(watched->folder, problem).c_str());
    }
    if (reading.problems.empty()) bringInKeepingPlace(std::move(reading.issue));
}

}  // namespace core
