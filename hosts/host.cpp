// The backend in force.
#include "hosts/host.h"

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
