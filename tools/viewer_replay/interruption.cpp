// The handlers before are put back at the end, so a runner inside a test program leaves it as it was.
#include "interruption.h"

#include <signal.h>

#include <csignal>

namespace replay {

namespace {

constexpr int Caught[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t caughtSignal = 0;
struct sigaction before[3];

void note(int number) {
    if (caughtSignal == 0) caughtSignal = number;
}

}  // namespace

Interruption::Interruption() {
    caughtSignal = 0;
    struct sigaction noting {};
    noting.sa_handler = note;
    sigemptyset(&noting.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(Caught[i], &noting, &before[i]);
}

Interruption::~Interruption() {
    for (int i = 0; i < 3; ++i) sigaction(Caught[i], &before[i], nullptr);
}

int Interruption::signal() { return caughtSignal; }

const char* Interruption::name() {
    switch (caughtSignal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "SIGHUP";
    }
}

}  // namespace replay
