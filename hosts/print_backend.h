// The door to the host's printing: one raw job at a time, the bytes the printer device "PRN" is sent. Each
// backend (the system's print spooler, the page's print dialog) stands behind it; the program installs the
// one it has, and with none installed no printer answers.
#pragma once

#include <cstdint>

namespace hosts {

class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    // Drops a job still open and opens a new one; false when none could be opened.
    virtual bool open() = 0;
    // Sends bytes unchanged into the open job.
    virtual bool write(const uint8_t* bytes, uint32_t count) = 0;
    // Ends the job and hands it to the printer.
    virtual bool close() = 0;
    // Gives up the job: nothing of it is printed.
    virtual void abandon() = 0;
};

// The backend in force, or none.
PrintBackend* printBackend();
void usePrintBackend(PrintBackend* backend);

}  // namespace hosts
