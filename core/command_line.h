// diskmag's command line, by GNU conventions. With no arguments the viewer shows the built-in issue in
// the current folder, as it always has.
#pragma once

#include <optional>

#include "devices/path.h"

namespace core {

struct CommandLine {
    std::optional<devices::Path> issueDir;   // --issue DIR
    std::optional<devices::Path> checkDir;   // --check DIR
    std::optional<devices::Path> exportDir;  // --export DIR
    std::optional<devices::Path> publishTo;  // --publish SITE|FILE.html
    std::optional<devices::Path> pageDir;    // --page DIR
    bool watch = false;
    bool fullscreen = false;
    bool speak = false;  // --speak: say the view through the desktop's speech
    int scale = 0;       // 0: not given
};

// Parses the arguments into `line`; returns the exit code when the program ends here: 0 after --help or
// --version (1 when their text could not be written), 2 after a one-line message and the usage hint for
// an unknown option or a bad value (an empty folder name, a scale that is not a plain whole number).
std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& line);

// Whether everything printed on standard output reached it; says why not on standard error.
bool outputWritten();

}  // namespace core
