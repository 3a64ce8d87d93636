// A copy of the text told last tells a changed text (a watched issue's article saved again) from the same
// one; the comparison is a few thousand bytes once a refresh, and only when a mirror is installed.
#include "core/view_report.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "hosts/view_mirror.h"
#include "hosts/window_text.h"
#include "state/viewer_state.h"

namespace core {

namespace {

struct Told {
    bool any = false;
    bool menu = true;
    int16_t topLine = 0;
    std::vector<uint8_t> text;
    std::vector<int> entryLines;
    std::string title;
};
Told told;

// The menu line of each entry, in menu order, from the line table (entry t is on line t + the band's offset).
std::vector<int> entryLines() {
    const auto& table = viewerState.menuLineTable;
    std::vector<int> lines;
    for (uint16_t entry = 0; entry < content::ArticleCount; ++entry) {
        const auto at = std::find(table.begin(), table.end(), entry);
        if (at != table.end()) lines.push_back(static_cast<int>(at - table.begin()) + content::BandOffset);
    }
    return lines;
}

}  // namespace

void tellView(std::optional<Command> ran) {
    if (!hosts::viewMirrored()) return;
    const auto& s = viewerState;
    const bool menu = s.viewMode == ViewMode::Menu;
    const std::span<const uint8_t> text(s.currentText, s.textSize);
    const bool newText =
        !told.any || menu != told.menu || !std::equal(text.begin(), text.end(), told.text.begin(), told.text.end());
    if (!newText && s.topLine == told.topLine && !ran) return;
    if (newText) {
        told.text.assign(text.begin(), text.end());
        told.entryLines = entryLines();
        told.title = menu ? "" : hosts::windowLineLabel(s.menuText, s.menuTopLine + content::BandOffset);
    }
    told.any = true;
    told.menu = menu;
    told.topLine = s.topLine;

    hosts::ShownView view;
    view.menu = menu;
    view.title = told.title;
    view.text = text;
    view.newText = newText;
    view.lineCount = s.lineCount;
    view.topLine = s.topLine;
    view.entryLines = told.entryLines;
    if (menu) {
        view.bandLine = s.topLine + content::BandOffset;
        const uint16_t entry =
            s.topLine < content::MenuLineTableEntries ? s.menuLineTable[s.topLine] : content::NoArticle;
        view.bandEntry = entry == content::NoArticle ? -1 : entry;
    }
    view.command = ran ? static_cast<int>(*ran) : -1;
    hosts::viewMirror().viewChanged(view);
}

void forgetToldView() { told = Told{}; }

}  // namespace core
