// SIGINT, SIGTERM and SIGHUP caught for as long as it lives, so that an interrupted run can remove what it
// was writing and end with the code a shell expects of the signal (128 + its number). The runner asks at
// every refresh; the handler only notes the signal.
#pragma once

namespace replay {

class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // The signal caught, 0 while none was.
    static int signal();
    static int exitCode() { return 128 + signal(); }
    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* name();
};

}  // namespace replay
