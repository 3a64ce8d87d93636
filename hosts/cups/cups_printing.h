// Printing on the default destination of the system's print spooler. A spooler that does not answer
// holds the caller for at most a few seconds.
#pragma once

#include "hosts/print_backend.h"

namespace hosts {

PrintBackend& cupsPrinting();

}  // namespace hosts
