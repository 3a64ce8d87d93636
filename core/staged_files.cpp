#include "core/staged_files.h"

#include <cstring>
#include <stdexcept>
#include <system_error>

#include "devices/files.h"

namespace core {
namespace {

std::runtime_error failure(const std::filesystem::path& path, const char* what, const std::string& reason) {
    return std::runtime_error(path.string() + ": cannot be " + what + " (" + reason + ")");
}

}  // namespace

StagedFiles::~StagedFiles() {
    std::error_code ignored;
    for (const auto& staged : files_) std::filesystem::remove(staged.first, ignored);
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
        std::filesystem::remove(*folder, ignored);
}

void StagedFiles::folder(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return;
    if (!std::filesystem::create_directory(path, error)) throw failure(path, "made", error.message());
    folders_.push_back(path);
}

void StagedFiles::file(const std::filesystem::path& path, const std::string& bytes) {
    std::string name = ".";  // hidden, beside its own
    name += path.filename().string();
    name += ".publishing";
    const std::filesystem::path temporary = path.parent_path() / name;
    files_.emplace_back(temporary, path);
    const int error = platform::replaceFile(temporary.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                            static_cast<uint32_t>(bytes.size()));
    if (error != 0)
        throw failure(path, "written", error == platform::NotRegularFile ? "not a regular file" : std::strerror(error));
}

void StagedFiles::commit() {
    for (const auto& [temporary, path] : files_) {
        std::error_code error;
        std::filesystem::rename(temporary, path, error);
        if (error) throw failure(path, "written", error.message());
    }
    files_.clear();
    folders_.clear();
}

}  // namespace core
