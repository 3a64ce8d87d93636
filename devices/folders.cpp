#include "devices/folders.h"

#include <fstream>

namespace platform {

namespace fs = std::filesystem;

bool isFolder(const Path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isPlainFile(const Path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool exists(const Path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool holdsAnything(const Path& path) {
    std::error_code error;
    return fs::exists(path, error) && !fs::is_empty(path, error);
}

std::vector<std::string> folderNames(const Path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    return names;
}

std::error_code makeFolders(const Path& folder) {
    std::error_code error;
    if (!fs::create_directories(folder, error) && error) return error;
    return {};
}

bool copyToNewFile(const Path& from, const Path& to) {
    std::error_code error;
    fs::copy_file(from, to, error);
    return !error;
}

bool writeWholeFile(const Path& file, const uint8_t* bytes, size_t count) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    return static_cast<bool>(out.flush());
}

}  // namespace platform
