// Only the end of a change is watched for (a close after writing, a rename, a deletion), so that a file
// is not read half-written. articles/ is watched anew after every change, in case it was replaced.
#include "devices/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

constexpr uint32_t Changes = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF;

}  // namespace

FolderWatch::FolderWatch(const std::filesystem::path& folder) : folder_(folder) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), Changes) < 0) {
        const std::string reason = std::strerror(errno);
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error(folder.string() + ": cannot be watched (" + reason + ")");
    }
    watchArticles();
}

FolderWatch::~FolderWatch() { ::close(fd_); }

void FolderWatch::watchArticles() { inotify_add_watch(fd_, (folder_ / "articles").c_str(), Changes); }

bool FolderWatch::changed() {
    alignas(inotify_event) char events[4096];
    bool any = false;
    for (;;) {
        const ssize_t got = ::read(fd_, events, sizeof events);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EAGAIN: nothing more
        any = true;
    }
    if (any) watchArticles();
    return any;
}

}  // namespace platform
