// A set of files written as one: each first under a temporary name beside its own, and renamed into
// place only once every one is written, so that a failure leaves the folders as they were.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "devices/path.h"

namespace core {

class StagedFiles {
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    // Whatever was not committed is taken away again, folders made for it too.
    ~StagedFiles();

    // Makes the folder when it is missing (and takes it away again unless committed). Throws
    // std::runtime_error("FOLDER: cannot be made (reason)").
    void folder(const devices::Path& path);
    // Throws std::runtime_error("FILE: cannot be written (reason)").
    void file(const devices::Path& path, const std::string& bytes);
    // Renames every file into place, in the order given. Throws as file() does.
    void commit();

private:
    std::vector<std::pair<devices::Path, devices::Path>> files_;  // temporary, final
    std::vector<devices::Path> folders_;
};

}  // namespace core
