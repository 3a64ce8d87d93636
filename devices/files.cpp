// The temporary file lies in the same folder, so the rename stays on one file system and is atomic.
#include "devices/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace platform {

namespace {

bool writeAll(int fd, const uint8_t* bytes, uint32_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<uint32_t>(written);
    }
    return true;
}

}  // namespace

bool replaceFile(const char* name, const uint8_t* bytes, uint32_t count) {
    std::string temporary = std::string(name) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // A new file gets the permissions a plain create would give it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    const bool written = writeAll(fd, bytes, count) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && std::rename(temporary.c_str(), name) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace platform
