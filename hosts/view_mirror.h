// An optional service at the door to the host: what the text window now shows, told to a host that
// mirrors it for assistive tools (the page's accessibility tree, speech). A host without one gets the
// do-nothing default; the viewer tells every change of view all the same.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace hosts {

// The six commands of the bar, in the order of their buttons and of their keys F1 to F6.
inline constexpr std::array<std::string_view, 6> CommandNames = {"MAIN", "MUSIC", "PALETTE CHANGE",
                                                                 "SAVE", "PRINT", "QUIT"};

struct ShownView {
    bool menu = true;
    std::string_view title;         // an article's entry in the menu ("Editorial, Vexel"); empty in the menu
    std::span<const uint8_t> text;  // the text's bytes, code page 437
    bool newText = true;            // another text, or the same one changed, since the view told before
    int lineCount = 0;
    int topLine = 0;  // the text line in the window's first row
    // The menu's entries: the line of each, in menu order; in the menu, the line in the band and the
    // entry there, or -1 when the band is on a line that is no entry.
    std::span<const int> entryLines;
    int bandLine = -1;
    int bandEntry = -1;
    int command = -1;  // the command run since the view told before, an index into CommandNames, or -1
};

class ViewMirror {
public:
    virtual ~ViewMirror() = default;
    // The view has changed: another text, the top line moved, or a command was run.
    virtual void viewChanged(const ShownView&) {}
};

// The mirror in force, or the do-nothing default.
ViewMirror& viewMirror();
// Whether a mirror other than the do-nothing default is installed: without one, nothing need be told.
bool viewMirrored();
// Installs a mirror; nullptr goes back to the default.
void useViewMirror(ViewMirror* mirror);

}  // namespace hosts
