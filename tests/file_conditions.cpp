// Root's override capabilities are dropped from and raised back into the effective set only; the
// permitted set keeps them.
#include "file_conditions.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <utility>

namespace testing_support {

namespace {

// Three guards change process or thread state in their constructors and put it back in their
// destructors. The permission and size guards act at once on the caller, while the FIFO guard
// starts a thread that sleeps until it is stopped or five seconds pass. Each saves what it needs
// for the way back, so nested guards must end in reverse order. Capabilities belong to a thread,
// so that guard must end on the thread that made it.
constexpr uint32_t OverrideCapabilities = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER;

bool setEffectiveCapabilities(bool withOverride) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    if (withOverride)
        data[0].effective |= data[0].permitted & OverrideCapabilities;
    else
        data[0].effective &= ~OverrideCapabilities;
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

FilePermissionsEnforced::FilePermissionsEnforced() { dropped_ = setEffectiveCapabilities(false); }
FilePermissionsEnforced::~FilePermissionsEnforced() {
    if (dropped_) setEffectiveCapabilities(true);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    const rlimit limit{bytes, previous_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

FifoWatchdog::FifoWatchdog(std::string path)
    : path_(std::move(path)), previousHandler_(std::signal(SIGPIPE, SIG_IGN)), watch_([this] {
          std::unique_lock lock(mutex_);
          // The predicate also covers a stop() that ran before this wait began.
          if (done_.wait_for(lock, std::chrono::seconds(5), [this] { return stopped_; })) return;
          fired_ = true;
          // On Linux O_RDWR opens a FIFO without waiting for a peer and counts as both ends, which
          // releases a blocked open.
          const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
          if (fd >= 0) ::close(fd);
      }) {}

FifoWatchdog::~FifoWatchdog() {
    stop();
    std::signal(SIGPIPE, previousHandler_);
}

bool FifoWatchdog::fired() {
    // Joining first makes the plain read of fired_ free of a race.
    stop();
    return fired_;
}

void FifoWatchdog::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    done_.notify_all();
    if (watch_.joinable()) watch_.join();
}

}  // namespace testing_support
