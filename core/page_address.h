// The reader's place as a web address names it, "edito.doc:23" for an article at its top line or
// "menu:12" for the menu, and the keys that take the viewer there: a page that opens a shared link or
// goes Back and Forward presses them, so that every picture on the way is one the keys give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

struct Place {
    std::string article;  // the article's file name; empty for the menu
    int topLine = 0;      // the text's line at the window's top, counted from 0
};

// Where the reader is now; lines in the address count from 1, as an editor's do.
std::string addressOf();
// The place an address names, or none when it is not of that form (a name of another form, no line).
std::optional<Place> parseAddress(std::string_view address);
// The key (a host key, numbered as the USB usage ids) whose press and release take the viewer, at rest
// in the navigation loop, one step nearer the place; -1 when it is there or no key brings it nearer. An
// article that is not in the directory leads to the menu, where the band stays; a line beyond the end is
// the last top line the text has.
int keyToward(const Place& place);

}  // namespace core
