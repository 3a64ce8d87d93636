// What is said of the views a mirror is told, one after another: each command's name, the band's entry as
// it moves ("Editorial, Vexel, 2 of 17"), an article's title and the lines that come into view as it
// opens, scrolls or pages. Speech says it and the page's live region shows it.
#pragma once

#include <string>
#include <vector>

#include "hosts/view_mirror.h"

namespace hosts {

class Narration {
public:
    // What to say of the view now shown, after those told before: nothing, or one utterance or more.
    std::vector<std::string> utterances(const ShownView& view);

private:
    bool toldAny_ = false;
    int topLine_ = 0;
};

// The entry or line in the menu's band.
std::string bandUtterance(const ShownView& view);
// The lines first to last of the view's text, blank lines left out and the lines of a picture drawn in
// characters said as one "picture"; "blank" when that leaves nothing.
std::vector<std::string> linesUtterances(const ShownView& view, int first, int last);

}  // namespace hosts
