// Only the end of a change is watched for (a close after writing, a rename, a deletion), so that a file
// is not read half-written. The folder's parent is watched for the folder's own name, so that a folder
// deleted and made again (rm -rf and a copy back, or a move and a copy) is taken up again; articles/ is
// watched anew after every change, in case it was replaced. The thread and changed() read the same
// descriptor under one lock, so each change is told once, by whichever read it.
#include "devices/folder_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace devices {
namespace {

constexpr uint32_t Changes = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF;
constexpr uint32_t Arrivals = IN_CREATE | IN_MOVED_TO;

// The folder's absolute path without a trailing separator, so that it has a name and a parent.
std::filesystem::path named(const std::filesystem::path& folder) {
    std::filesystem::path path = std::filesystem::absolute(folder).lexically_normal();
    return path.has_filename() ? path : path.parent_path();
}

}  // namespace

FolderWatch::FolderWatch(const std::filesystem::path& folder, std::function<void()> onChange)
    : folder_(named(folder)), name_(folder_.filename().string()), onChange_(std::move(onChange)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) folderWatch_ = inotify_add_watch(fd_, folder_.c_str(), Changes | Arrivals | IN_MOVE_SELF);
    if (folderWatch_ < 0 || pipe2(stop_, O_CLOEXEC) != 0) {
        const std::string reason = std::strerror(errno);
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error(folder.string() + ": cannot be watched (" + reason + ")");
    }
    // Without the parent's watch only the re-making of the folder goes unseen.
    parentWatch_ = inotify_add_watch(fd_, folder_.parent_path().c_str(), Arrivals | IN_MOVED_FROM | IN_DELETE);
    watchArticles();
    thread_ = std::thread([this] { run(); });
}

FolderWatch::~FolderWatch() {
    const char stop = 0;
    while (::write(stop_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
    ::close(fd_);
}

void FolderWatch::watchFolder() {
    const int watch = inotify_add_watch(fd_, folder_.c_str(), Changes | Arrivals | IN_MOVE_SELF);
    // The old folder, moved away, is no longer the issue's.
    if (watch != folderWatch_ && folderWatch_ >= 0) inotify_rm_watch(fd_, folderWatch_);
    folderWatch_ = watch;
}

void FolderWatch::watchArticles() { inotify_add_watch(fd_, (folder_ / "articles").c_str(), Changes); }

bool FolderWatch::takeEvents() {
    alignas(inotify_event) char events[4096];
    bool any = false, remade = false;
    for (;;) {
        const ssize_t got = ::read(fd_, events, sizeof events);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EAGAIN: nothing more
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len ? event->name : "";
            if (event->mask & IN_Q_OVERFLOW) {
                any = remade = true;
            } else if (event->wd == parentWatch_) {
                const bool ours = name == name_;
                any = any || ours;
                remade = remade || (ours && (event->mask & Arrivals));
            } else if (event->mask & IN_IGNORED) {
                continue;  // a watch that ended: its folder's deletion was told already
            } else if (event->wd == folderWatch_ && (event->mask & IN_CREATE)) {
                any = any || name == "articles";  // a new file is told when it is closed
            } else {
                any = true;
            }
        }
    }
    if (remade) watchFolder();
    if (any) watchArticles();
    return any;
}

bool FolderWatch::changed() {
    const std::lock_guard lock(mutex_);
    const bool took = takeEvents();
    return std::exchange(taken_, false) || took;
}

void FolderWatch::run() {
    pollfd waits[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waits[1].revents) return;
        bool took = false;
        {
            const std::lock_guard lock(mutex_);
            took = takeEvents();
            taken_ = taken_ || took;
        }
        if (took) onChange_();
    }
}

}  // namespace devices
