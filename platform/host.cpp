// The backend in force.
#include "platform/host.h"

#include <cassert>

namespace platform {

namespace {
Host* current = nullptr;
}

Host& host() {
    assert(current && "no host backend installed");
    return *current;
}

void setHost(Host* backend) { current = backend; }

}  // namespace platform
