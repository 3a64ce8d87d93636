// The generated C++: the texts of builtin_content.h, builtin_content.cpp and textmode_font.cpp.
#pragma once

#include <string>

namespace content_compiler {

struct Content;

struct GeneratedSources {
    std::string header;        // builtin_content.h
    std::string source;        // builtin_content.cpp
    std::string textModeFont;  // textmode_font.cpp
};

GeneratedSources writeSources(const Content& content);

}  // namespace content_compiler
