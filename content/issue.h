// An issue as the viewer shows it: the articles and their directory, the menu, both fonts, the palettes,
// the pointer and the background picture, each in the form the viewer keeps it in memory.
#pragma once

#include "content/article_reader.h"
#include "content/menu_reader.h"
#include "content/palette_reader.h"
#include "content/pointer_reader.h"
#include "content/text_file.h"

namespace content {

inline constexpr int TextModeGlyphs = 256;

struct Issue {
    Articles articles;
    Menu menu;
    Bytes glyphFont;     // reading font, 255 glyphs
    Bytes textModeFont;  // text-mode font, 256 glyphs
    Palettes palettes;
    Pointer pointer;
    Bytes backgroundPicture;  // four planes
    bool operator==(const Issue&) const = default;
};

}  // namespace content
