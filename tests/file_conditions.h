// Conditions of the file system that tests put a file operation under: permission checks that hold for
// root too, a limit on the size of a file the process writes, which stands for a full disk, and a watch on
// a FIFO that an operation must not wait on.
#pragma once

#include <sys/resource.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// While one lives, the file permission checks apply to root too (its override capabilities are set aside).
class FilePermissionsEnforced {
public:
    FilePermissionsEnforced();
    ~FilePermissionsEnforced();
    FilePermissionsEnforced(const FilePermissionsEnforced&) = delete;
    FilePermissionsEnforced& operator=(const FilePermissionsEnforced&) = delete;

private:
    bool dropped_ = false;
};

// While one lives, a write past that many bytes of a file fails as on a full disk (EFBIG, SIGXFSZ ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

// Watches a FIFO while one lives. If it still lives after a few seconds, an operation is taken to wait on
// the FIFO: the watch opens it from both ends and closes it again, so that a waiting open or read returns
// (a write then fails, SIGPIPE ignored), and the test ends instead of hanging.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string path);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Whether the watch had to step in. Ends the watch.
    bool fired();

private:
    void stop();

    std::string path_;
    void (*previousHandler_)(int);
    std::mutex mutex_;
    std::condition_variable done_;
    bool stopped_ = false;
    bool fired_ = false;
    std::thread watch_;
};

}  // namespace testing_support
