// The printer device "PRN", stood in for by a job of the host's print backend.
#pragma once

#include <cstdint>

namespace devices {

// Opens a job when the name is the printer's, "PRN" or "LPT1" as DOS took it; a handle, or 0 when the name is
// no printer's or no job could be opened.
uint16_t printerOpen(const char* deviceName);
// Sends bytes unchanged into the open job.
bool printerWrite(uint16_t handle, const uint8_t* bytes, uint32_t count);
// Ends the job and hands it to the printer.
bool printerClose(uint16_t handle);
// Gives up a job whose write failed: nothing of it is printed.
void printerAbandon(uint16_t handle);

}  // namespace devices
