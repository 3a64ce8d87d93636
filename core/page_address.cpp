#include "core/page_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "core/key_latch.h"
#include "core/navigation.h"
#include "devices/keyboard.h"
#include "state/viewer_state.h"

namespace core {

namespace {

constexpr std::string_view MenuName = "menu";
constexpr int PageLines = 23;

std::string nameOf(const content::ArticleRecord& record) {
    return std::string(record.name.data(), std::find(record.name.begin(), record.name.end(), '\0'));
}

// The menu's top line at which the band selects the article; -1 when no reachable line does.
int entryLine(const std::string& article, int lastTop) {
    const auto& s = viewerState;
    for (int top = 0; top <= std::min(lastTop, content::MenuLineTableEntries - 1); ++top) {
        const uint16_t a = s.menuLineTable[top];
        if (a != content::NoArticle && nameOf(s.articleDirectory[a]) == article) return top;
    }
    return -1;
}

// The key that brings the current text's top line nearest target in one step, a line key when another
// comes no nearer; 0 at the target.
uint8_t lineKeyToward(int target) {
    const auto& s = viewerState;
    const int last = std::max(s.lineCount - LinesBeyondTop, 0);
    const int top = s.topLine;
    target = std::clamp(target, 0, last);
    if (target == top) return 0;
    const struct {
        uint8_t key;
        int top;
    } steps[] = {
        {KeyDown, std::min(top + 1, last)},
        {KeyUp, std::max(top - 1, 0)},
        {KeyPageDown, std::max(std::min(top + PageLines, last), 0)},
        {KeyPageUp, std::max(top - PageLines, 0)},
        {KeyHome, 0},
        {KeyEnd, last},
    };
    uint8_t best = 0;
    int nearest = std::abs(target - top);
    for (const auto& step : steps) {
        if (std::abs(target - step.top) < nearest) {
            best = step.key;
            nearest = std::abs(target - step.top);
        }
    }
    return best;
}

// The first host key whose press gives the make code as its last byte (the latch drops the prefixes).
int hostKeyOf(uint8_t makeCode) {
    for (int code = 0; code < 512; ++code) {
        const devices::ScancodeBytes bytes = devices::translateKey(code, true);
        if (bytes.count > 0 && bytes.bytes[bytes.count - 1] == makeCode) return code;
    }
    return -1;
}

// The make code of the key for the place, or 0.
uint8_t makeCodeToward(const Place& place) {
    const auto& s = viewerState;
    if (s.viewMode == ViewMode::Article) {
        if (place.article != s.currentFileName.data()) return KeyEsc;
        return lineKeyToward(place.topLine);
    }
    const int entry = place.article.empty() ? -1 : entryLine(place.article, s.lineCount - LinesBeyondTop);
    if (entry < 0) return lineKeyToward(place.article.empty() ? place.topLine : s.topLine);
    const uint8_t key = lineKeyToward(entry);
    return key != 0 ? key : KeyEnter;
}

}  // namespace

std::string addressOf() {
    const auto& s = viewerState;
    const std::string name = s.viewMode == ViewMode::Menu ? std::string(MenuName) : s.currentFileName.data();
    return name + ":" + std::to_string(s.topLine + 1);
}

std::optional<Place> parseAddress(std::string_view address) {
    const size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    int line = 0;
    const std::string_view digits = address.substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), line);
    if (error != std::errc() || end != digits.data() + digits.size() || line < 1) return std::nullopt;
    std::string name(address.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return Place{name == MenuName ? std::string() : name, line - 1};
}

int keyToward(const Place& place) {
    const uint8_t makeCode = makeCodeToward(place);
    return makeCode == 0 ? -1 : hostKeyOf(makeCode);
}

}  // namespace core
