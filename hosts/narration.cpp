// A scroll of a few lines says the lines that came in at the window's edge; a move of a whole window or
// more (a page key, Home, End) says the window's lines from the top.
#include "hosts/narration.h"

#include <algorithm>
#include <cstdlib>

#include "hosts/window_text.h"

namespace hosts {

std::string bandUtterance(const ShownView& view) {
    if (view.bandEntry >= 0) {
        return windowLineLabel(view.text, view.bandLine) + ", " + std::to_string(view.bandEntry + 1) + " of " +
               std::to_string(view.entryLines.size());
    }
    const std::string line = windowLineLabel(view.text, view.bandLine);
    return line.empty() ? "blank" : line;
}

std::vector<std::string> linesUtterances(const ShownView& view, int first, int last) {
    std::vector<std::string> said;
    bool inPicture = false;
    for (int line = first; line <= std::min(last, view.lineCount - 1); ++line) {
        if (isPictureLine(view.text, line)) {
            if (!inPicture) said.push_back("picture");
            inPicture = true;
            continue;
        }
        std::string text = windowLineText(view.text, line);
        const auto start = text.find_first_not_of(' ');
        if (start == std::string::npos) continue;  // a blank line ends no picture: art has gaps
        said.push_back(text.substr(start));
        inPicture = false;
    }
    if (said.empty()) said.push_back("blank");
    return said;
}

std::vector<std::string> Narration::utterances(const ShownView& view) {
    std::vector<std::string> said;
    if (view.command >= 0) said.emplace_back(CommandNames.at(view.command));
    const int moved = view.topLine - topLine_;
    const bool opened = view.newText || !toldAny_;
    toldAny_ = true;
    topLine_ = view.topLine;
    if (opened) {
        said.emplace_back(view.menu ? "Menu" : view.title.empty() ? "Article" : view.title);
        if (view.menu)
            said.push_back(bandUtterance(view));
        else
            for (auto& line : linesUtterances(view, view.topLine, view.topLine + WindowLines - 1)) said.push_back(line);
        return said;
    }
    if (moved == 0) return said;
    if (view.menu) {
        said.push_back(bandUtterance(view));
        return said;
    }
    const int last = view.topLine + WindowLines - 1;
    const int first = std::abs(moved) >= WindowLines ? view.topLine : moved > 0 ? last - moved + 1 : view.topLine;
    const int end = std::abs(moved) >= WindowLines ? last : moved > 0 ? last : view.topLine - moved - 1;
    for (auto& line : linesUtterances(view, first, end)) said.push_back(line);
    return said;
}

}  // namespace hosts
