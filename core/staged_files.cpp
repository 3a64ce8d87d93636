/*
 * Stages folders and files and undoes them unless commit() is reached. folder() records only what
 * it had to make, and file() writes to a temporary name and records it with the final one.
 * commit() renames the pairs and empties both lists, which leaves the destructor nothing to
 * remove. A parent folder must be staged before what goes into it.
 */
#include "core/staged_files.h"

#include <cstring>
#include <stdexcept>

#include "devices/files.h"
#include "devices/folders.h"

namespace core {
namespace {

std::runtime_error failure(const devices::Path& path, const char* what, const std::string& reason) {
    return std::runtime_error(path.string() + ": cannot be " + what + " (" + reason + ")");
}

}  // namespace

StagedFiles::~StagedFiles() {
    for (const auto& staged : files_) devices::removeName(staged.first.c_str());
    // Newest first, so a folder inside another goes before its parent.
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) devices::removeName(folder->c_str());
}

void StagedFiles::folder(const devices::Path& path) {
    if (devices::checkFolder(path.c_str()) == 0) return;
    if (const int error = devices::makeFolder(path.c_str())) throw failure(path, "made", std::strerror(error));
    folders_.push_back(path);
}

void StagedFiles::file(const devices::Path& path, const std::string& bytes) {
    std::string name = ".";  // hidden, beside its own
    name += path.filename().string();
    name += ".publishing";
    const devices::Path temporary = path.parent_path() / name;
    // Recorded before the write, so that a partly written file is removed too.
    files_.emplace_back(temporary, path);
    const int error = devices::replaceFile(temporary.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                           static_cast<uint32_t>(bytes.size()));
    if (error != 0)
        throw failure(path, "written", error == devices::NotRegularFile ? "not a regular file" : std::strerror(error));
}

void StagedFiles::commit() {
    for (const auto& [temporary, path] : files_)
        if (const int error = devices::renameFile(temporary.c_str(), path.c_str()))
            throw failure(path, "written", std::strerror(error));
    files_.clear();
    folders_.clear();
}

}  // namespace core
