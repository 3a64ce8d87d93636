// Ending the process with an exit code from anywhere inside the run. The entry point catches it, so that
// the window, the audio device and every other resource are given back on the way out.
#pragma once

namespace devices {

struct ProcessEnd {
    int exitCode;
};

// DOS function 4Ch.
[[noreturn]] inline void endProcess(int exitCode) { throw ProcessEnd{exitCode}; }

}  // namespace devices
