// Case-blind lookup in the current folder.
#include "devices/dos_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace devices {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char above 127 can have;
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of that name in any case, in the name's own folder (the current one when it names none).
std::optional<std::filesystem::directory_entry> findEntry(std::string_view name) {
    const std::filesystem::path path(name);
    // A bare name such as README.TXT has an empty parent path, which cannot be iterated, so "."
    // stands in.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (sameIgnoringCase(entry.path().filename().string(), path.filename().string())) return entry;
    }
    return std::nullopt;
}

}  // namespace

bool findPlainFile(std::string_view name) {
    std::error_code error;
    if (std::filesystem::is_regular_file(std::string(name), error)) return true;
    const auto entry = findEntry(name);
    return entry && entry->is_regular_file(error);
}

std::string resolveDosName(std::string_view name) {
    std::error_code error;
    if (std::filesystem::exists(std::string(name), error)) return std::string(name);
    const auto entry = findEntry(name);
    if (!entry) return std::string(name);
    // Iterating "." yields "./readme.txt", so a bare name gets only the file name back, while
    // DOCS/A.TXT may come back as DOCS/a.txt: only the last part is matched without case.
    return std::filesystem::path(name).has_parent_path() ? entry->path().string() : entry->path().filename().string();
}

}  // namespace devices
