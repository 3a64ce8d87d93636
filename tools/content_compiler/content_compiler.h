// The content compiler: reads the data folder under the rules and writes the C++ sources
// that build the content into the viewer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace content_compiler {

// Reads the data folder and writes builtin_content.h, builtin_content.cpp and textmode_font.cpp into
// outDir; returns the folder's problems, and writes nothing when there are any. A file whose text did not
// change is left alone. Throws ContentError when an output cannot be written.
std::vector<std::string> compileContent(const std::filesystem::path& dataDir, const std::filesystem::path& outDir);

}  // namespace content_compiler
