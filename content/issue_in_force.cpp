#include "content/issue_in_force.h"

#include <algorithm>
#include <memory>

#include "devices/scanout.h"
#include "state/viewer_state.h"

namespace content {
namespace {

// The issue in force when it is not the built-in one; replaced only after the state points at the next.
std::unique_ptr<Issue> held;

}  // namespace

void bringIn(Issue issue) {
    auto next = std::make_unique<Issue>(std::move(issue));
    auto& s = viewerState;
    std::copy_n(next->glyphFont.begin(), s.glyphFont.size(), s.glyphFont.begin());
    s.currentPalette = next->palettes.initial;
    s.paletteA = next->palettes.paletteA;
    s.paletteB = next->palettes.paletteB;
    s.paletteC = next->palettes.paletteC;
    s.paletteRegisterTable = next->palettes.registers;
    s.menuText = next->menu.text;
    s.menuLineTable = next->menu.lineTable;
    s.articleDirectory = next->articles.directory;
    s.cursorImage[0] = next->pointer.image;
    s.cursorMask[0] = next->pointer.mask;
    s.textStore = next->articles.textStore.data();
    s.textStoreBytes = static_cast<uint32_t>(next->articles.textStore.size());
    s.backgroundPicture = next->backgroundPicture.data();
    devices::loadTextModeFont(next->textModeFont.data());
    held = std::move(next);
}

}  // namespace content
