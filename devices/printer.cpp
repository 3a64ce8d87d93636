// The device's handles: each open gives a new one, and only the handle of the job open is taken.
#include "devices/printer.h"

#include <cctype>
#include <string>

#include "hosts/print_backend.h"

namespace devices {

namespace {
uint16_t openHandle = 0;  // 0: no job open
uint16_t lastHandle = 0;

bool isPrinterName(const char* name) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "PRN" || upper == "LPT1";
}

// The backend of the job open under the handle, or none.
hosts::PrintBackend* jobBackend(uint16_t handle) {
    return handle != 0 && handle == openHandle ? hosts::printBackend() : nullptr;
}

}  // namespace

uint16_t printerOpen(const char* deviceName) {
    openHandle = 0;
    hosts::PrintBackend* const backend = hosts::printBackend();
    if (!isPrinterName(deviceName) || !backend || !backend->open()) return 0;
    if (++lastHandle == 0) lastHandle = 1;
    openHandle = lastHandle;
    return openHandle;
}

bool printerWrite(uint16_t handle, const uint8_t* bytes, uint32_t count) {
    hosts::PrintBackend* const backend = jobBackend(handle);
    return backend && backend->write(bytes, count);
}

bool printerClose(uint16_t handle) {
    hosts::PrintBackend* const backend = jobBackend(handle);
    if (!backend) return false;
    openHandle = 0;
    return backend->close();
}

void printerAbandon(uint16_t handle) {
    hosts::PrintBackend* const backend = jobBackend(handle);
    if (!backend) return;
    openHandle = 0;
    backend->abandon();
}

}  // namespace devices
