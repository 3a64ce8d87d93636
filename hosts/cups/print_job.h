// One raw job on the default destination of the system's print spooler, one job at a time. A spooler
// that does not answer holds the caller for at most a few seconds.
#pragma once

#include <cstdint>

namespace platform {

// Drops a job still open and opens a new one; false when none could be opened.
bool openPrintJob();
// Sends bytes unchanged into the open job.
bool writePrintJob(const uint8_t* bytes, uint32_t count);
// Ends the job and hands it to the printer.
bool closePrintJob();
// Gives up the job: nothing of it is printed.
void abandonPrintJob();

}  // namespace platform
