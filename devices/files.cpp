// The temporary file lies in the same folder, so the rename stays on one file system and is atomic.
// Opening with O_NONBLOCK keeps a FIFO without a writer from holding the open; the flag is cleared once
// the descriptor is known to be a plain file.
#include "devices/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

namespace {

int writeAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return ENOSPC;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

// The permission bits the replacement of `name` gets: those of the file there, or those a plain create
// would give. An error when the name may not be replaced.
int permissionsFor(const char* name, mode_t& mode) {
    struct stat existing;
    if (::stat(name, &existing) != 0) {
        if (errno != ENOENT) return errno;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
        return 0;
    }
    if (!S_ISREG(existing.st_mode)) return NotRegularFile;
    if (::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return errno;
    mode = existing.st_mode & 0777;
    return 0;
}

}  // namespace

int openRegularFile(const char* name, int& error) {
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0)
        error = errno;
    else if (!S_ISREG(opened.st_mode))
        error = NotRegularFile;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    else
        return fd;
    ::close(fd);
    return -1;
}

long readFile(int fd, uint8_t* out, uint32_t count, int& error) {
    uint32_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, out + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    return static_cast<long>(done);
}

void closeFile(int fd) { ::close(fd); }

int replaceFile(const char* name, const uint8_t* bytes, uint32_t count) {
    mode_t mode = 0;
    if (const int refused = permissionsFor(name, mode)) return refused;
    std::string temporary = std::string(name) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return errno;
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (!error) error = writeAll(fd, bytes, count);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(temporary.c_str(), name) != 0) error = errno;
    if (error) ::unlink(temporary.c_str());
    return error;
}

bool nameTaken(const char* name) {
    struct stat status;
    return ::lstat(name, &status) == 0;
}

int writeNewFile(const char* name, const uint8_t* bytes, size_t count) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = writeAll(fd, bytes, count);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

int copyToNewFile(const char* from, const char* to) {
    int error = 0;
    const int fd = openRegularFile(from, error);
    if (fd < 0) return error;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (long got; (got = readFile(fd, block, sizeof block, error)) > 0;) bytes.insert(bytes.end(), block, block + got);
    closeFile(fd);
    if (error) return error;
    return writeNewFile(to, bytes.data(), bytes.size());
}

}  // namespace platform
