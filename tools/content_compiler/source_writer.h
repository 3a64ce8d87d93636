// The generated C++: the texts of builtin_content.h, builtin_content.cpp and textmode_font.cpp.
#pragma once

#include <string>

#include "content/issue.h"

namespace content_compiler {

struct GeneratedSources {
    std::string header;        // builtin_content.h
    std::string source;        // builtin_content.cpp
    std::string textModeFont;  // textmode_font.cpp
};

GeneratedSources writeSources(const content::Issue& issue);

}  // namespace content_compiler
