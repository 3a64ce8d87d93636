// The process from its first step to its exit code: the sound kit brought up around the viewer, and the
// viewer's fixed initialisation sequence and exit path.
#pragma once

#include <cstdint>

namespace core {

// The machine and the viewer as the PC is switched on and the program loaded: the adapter in text mode,
// no keyboard handler, a mouse driver, the built-in issue, the tunes in the current folder. Every program
// and test calls it before it runs the viewer, so that each run starts alike.
void powerOn();

// The process entry; its result is the exit code. The command line is not read.
int processEntry();
uint8_t startUp();
void viewerMain();

}  // namespace core
