#include "core/page_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/key_latch.h"
#include "core/navigation.h"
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

// The key that moves the current text's top line nearer target: a page at a time while a page or more
// away, then a line at a time.
uint8_t lineKeyToward(int target) {
    const auto& s = viewerState;
    const int last = std::max(s.lineCount - LinesBeyondTop, 0);
    target = std::clamp(target, 0, last);
    const int away = target - s.topLine;
    if (away == 0) return 0;
    if (target == 0 && away <= -PageLines) return KeyHome;
    if (target == last && away >= PageLines) return KeyEnd;
    if (away >= PageLines) return KeyPageDown;
    if (away <= -PageLines) return KeyPageUp;
    return away > 0 ? KeyDown : KeyUp;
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

uint8_t keyToward(const Place& place) {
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

}  // namespace core
