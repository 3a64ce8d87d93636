// The navigation loop: the menu or one article in the text window, moved by the latched key once per
// pass, from the end of start-up until the reader quits.
#pragma once

#include <cstdint>

#include "hosts/screen_geometry.h"

namespace core {

using hosts::LinesBeyondTop;

// The window drawn afresh with the current text from line top down.
void redrawWindow(int16_t top);
void enterMenu();
// The article becomes the current text, its lines counted; nothing is drawn.
void takeArticle(uint16_t article);
void openArticle();
// Enters the menu and runs the dispatch loop; returns when the loop takes the exit path.
void runNavigation();

}  // namespace core
