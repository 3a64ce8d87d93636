// The content compiler: reads the content from the data folder, refuses whatever breaks one of
// the viewer's limits (a ContentError naming file, line and limit), and writes the C++ sources that
// build the content into the viewer.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "state/article_record.h"
#include "tools/content_compiler/article_reader.h"
#include "tools/content_compiler/content_error.h"
#include "tools/content_compiler/menu_reader.h"
#include "tools/content_compiler/palette_reader.h"
#include "tools/content_compiler/pointer_reader.h"
#include "tools/content_compiler/text_file.h"

namespace content_compiler {

struct Content {
    Articles articles;
    Menu menu;
    Bytes glyphFont;     // reading font, 255 glyphs
    Bytes textModeFont;  // text-mode font, 256 glyphs
    Palettes palettes;
    Pointer pointer;
    Bytes backgroundPicture;  // four planes
};

// Reads and checks everything; throws ContentError on the first fault.
Content readContent(const std::filesystem::path& dataDir);

// Reads the data folder and writes builtin_content.h, builtin_content.cpp and textmode_font.cpp into
// outDir. Nothing is written when the content is refused; a file whose text did not change is left alone.
void compileContent(const std::filesystem::path& dataDir, const std::filesystem::path& outDir);

}  // namespace content_compiler
