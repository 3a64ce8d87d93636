// Printing in the page: each job shown in the browser's print dialog.
#pragma once

#include "hosts/print_backend.h"

namespace hosts {

PrintBackend& pagePrinting();

}  // namespace hosts
