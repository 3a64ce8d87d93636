// The navigation loop: the menu or one article in the text window, moved by the latched key once per
// pass, from the end of start-up until the reader quits.
#pragma once

namespace core {

void enterMenu();
void openArticle();
// Enters the menu and runs the dispatch loop; returns when the loop takes the exit path.
void runNavigation();

}  // namespace core
