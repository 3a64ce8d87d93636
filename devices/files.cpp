// The replacement is made in the same folder, so the rename stays on one file system and is atomic. It has
// no name until it is complete where the file system allows (O_TMPFILE), and a temporary one only for the
// moment between its link and its rename.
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

namespace devices {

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

// What the name holds now (a link followed) and whether the user may replace it: an error when not.
struct Target {
    bool exists = false;
    bool link = false;
    struct stat file {};
};

int inspectTarget(const char* name, Target& target) {
    struct stat own;
    target.link = ::lstat(name, &own) == 0 && S_ISLNK(own.st_mode);
    target.exists = ::stat(name, &target.file) == 0;
    if (!target.exists) return errno == ENOENT ? 0 : errno;
    if (!S_ISREG(target.file.st_mode)) return NotRegularFile;
    if (::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

mode_t createdMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new file with no name yet in the target's folder: a process killed while writing it leaves nothing
// behind. -1 with errno where the file system has no such files.
int openUnnamed(const char* name, mode_t mode) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)  // the page's file system has no unnamed files
    const std::string path(name);
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)name;
    (void)mode;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives the unnamed file a temporary name beside the target, for the rename that follows at once.
int linkUnnamed(int fd, std::string& temporary, const char* name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (unsigned attempt = 0;; ++attempt) {
        temporary = std::string(name) + "." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        const int error = errno;
        if (error != EEXIST || attempt == 99) {
            temporary.clear();
            return error;
        }
    }
}

// Writes the new file, named or not, and gives it the mode of the file it replaces and, where the user
// may set them, its owner and group.
int fillReplacement(int fd, const uint8_t* bytes, uint32_t count, const Target& target) {
    const mode_t mode = target.exists ? target.file.st_mode & 0777 : createdMode();
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    const bool otherOwner = target.file.st_uid != ::geteuid() || target.file.st_gid != ::getegid();
    if (!error && target.exists && !target.link && otherOwner)
        (void)::fchown(fd, target.file.st_uid, target.file.st_gid);  // a group the user is not in stays theirs
    if (!error) error = writeAll(fd, bytes, count);
    if (!error && ::fsync(fd) != 0) error = errno;
    return error;
}

// The replacement written beside the target and renamed over it, without a name while it is written when
// `unnamed`. ENOENT from the link where the system cannot name an unnamed file (no /proc).
int writeReplacement(const char* name, const uint8_t* bytes, uint32_t count, const Target& target, bool unnamed) {
    std::string temporary;
    int fd = -1;
    if (unnamed) {
        fd = openUnnamed(name, createdMode());
    } else {
        temporary = std::string(name) + ".XXXXXX";
        fd = ::mkstemp(temporary.data());
    }
    if (fd < 0) return errno;
    int error = fillReplacement(fd, bytes, count, target);
    if (!error && unnamed) error = linkUnnamed(fd, temporary, name);
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(temporary.c_str(), name) != 0) error = errno;
    if (error && !temporary.empty()) ::unlink(temporary.c_str());
    return error;
}

// A file owned by someone else to whom the user may not give a file (a shared file, a sticky folder):
// replacing it would take it from its owner, or is refused, so its bytes are written where they are. The
// space is taken first, so that a full disk fails before a byte changes.
int writeInPlace(const char* name, const uint8_t* bytes, uint32_t count) {
    const int fd = ::open(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat opened;
    int error = ::fstat(fd, &opened) == 0 ? 0 : errno;
    if (!error && !S_ISREG(opened.st_mode)) error = NotRegularFile;
    if (!error && count > opened.st_size) error = ::posix_fallocate(fd, 0, count);
    if (!error) error = writeAll(fd, bytes, count);
    if (!error && ::ftruncate(fd, count) != 0) error = errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    return error;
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

WholeRead readWholeFile(int fd, std::vector<uint8_t>& bytes, size_t limit, int& error) {
    uint8_t block[65536];
    for (;;) {
        const long got = readFile(fd, block, sizeof block, error);
        if (got < 0) return WholeRead::Failed;
        if (got == 0) return WholeRead::Done;
        if (bytes.size() + static_cast<size_t>(got) > limit) return WholeRead::TooLarge;
        bytes.insert(bytes.end(), block, block + got);
    }
}

int replaceFile(const char* name, const uint8_t* bytes, uint32_t count) {
    Target target;
    if (const int refused = inspectTarget(name, target)) return refused;
    if (target.exists && !target.link && target.file.st_uid != ::geteuid() && ::geteuid() != 0)
        return writeInPlace(name, bytes, count);
    const int error = writeReplacement(name, bytes, count, target, true);
    if (error != ENOENT && error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return error;
    return writeReplacement(name, bytes, count, target, false);  // no unnamed files here
}

bool nameTaken(const char* name) {
    struct stat status;
    return ::lstat(name, &status) == 0;
}

bool nameLeadsSomewhere(const char* name) {
    struct stat status;
    return ::stat(name, &status) == 0;
}

bool isRegularFile(const char* name) {
    struct stat status;
    return ::stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

int renameFile(const char* from, const char* to) { return ::rename(from, to) == 0 ? 0 : errno; }

void removeName(const char* name) { ::remove(name); }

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

}  // namespace devices
