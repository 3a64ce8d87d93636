// Changes to the files of a folder and of its articles/ folder, told by inotify: a file written and
// closed, moved in or out, deleted, or given other permissions.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class FolderWatch {
public:
    // Throws std::runtime_error with the reason when the folder cannot be watched.
    explicit FolderWatch(const std::filesystem::path& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Takes every change told since the last call, without waiting; true when there was one.
    bool changed();

private:
    void watchArticles();

    int fd_ = -1;
    std::filesystem::path folder_;
};

}  // namespace platform
