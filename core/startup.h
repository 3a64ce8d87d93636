// The process from its first step to its exit code: the sound kit brought up around the viewer, and the
// viewer's fixed initialisation sequence and exit path.
#pragma once

#include <cstdint>

namespace core {

// The process entry; its result is the exit code. The command line is not read.
int processEntry();
uint8_t startUp();
void viewerMain();

}  // namespace core
