// Changes to the files of a folder and of its articles/ folder, told by inotify: a file written and
// closed, moved in or out, deleted, or given other permissions; and the folder itself deleted, moved away
// or made again under its name.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace devices {

class FolderWatch {
public:
    // Calls onChange from a thread of its own after each change it takes, until destroyed. Throws
    // std::runtime_error with the reason when the folder cannot be watched.
    FolderWatch(const std::filesystem::path& folder, std::function<void()> onChange);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Takes every change told since the last call, without waiting; true when there was one.
    bool changed();

private:
    // Reads the changes the kernel holds, without waiting; true when any was one. Called under mutex_.
    bool takeEvents();
    void watchFolder();
    void watchArticles();
    // The thread: waits for changes until stopped.
    void run();

    std::filesystem::path folder_;
    std::string name_;  // the folder's name in its parent
    std::function<void()> onChange_;
    int fd_ = -1;
    int stop_[2] = {-1, -1};  // a pipe; a byte written ends the thread
    int parentWatch_ = -1, folderWatch_ = -1;
    std::mutex mutex_;
    bool taken_ = false;  // the thread took a change that changed() has not told yet
    std::thread thread_;
};

}  // namespace devices
