// The device's handles: each open gives a new one, and only the handle of the job open is taken.
#include "devices/printer.h"

#include "hosts/cups/print_job.h"

namespace platform {

namespace {
uint16_t openHandle = 0;  // 0: no job open
uint16_t lastHandle = 0;
}  // namespace

uint16_t printerOpen(const char*) {
    openHandle = 0;
    if (!openPrintJob()) return 0;
    if (++lastHandle == 0) lastHandle = 1;
    openHandle = lastHandle;
    return openHandle;
}

bool printerWrite(uint16_t handle, const uint8_t* bytes, uint32_t count) {
    if (handle == 0 || handle != openHandle) return false;
    return writePrintJob(bytes, count);
}

bool printerClose(uint16_t handle) {
    if (handle == 0 || handle != openHandle) return false;
    openHandle = 0;
    return closePrintJob();
}

void printerAbandon(uint16_t handle) {
    if (handle == 0 || handle != openHandle) return;
    openHandle = 0;
    abandonPrintJob();
}

}  // namespace platform
