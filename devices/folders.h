// Folders and whole files by name, for the issue folder's reading, checking and export: the one place above
// the host where a file is found, listed, made or copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// A file's or a folder's name; the layers above join and print it, and touch the file only through the
// calls below and those of devices/files.h.
using Path = std::filesystem::path;

bool isFolder(const Path& path);
bool isPlainFile(const Path& path);
bool exists(const Path& path);
// Whether the name stands for something that is not an empty folder (or cannot be looked into).
bool holdsAnything(const Path& path);

// The names in the folder, in no particular order; none when it cannot be read.
std::vector<std::string> folderNames(const Path& folder);

// Makes the folder and those above it; an error only when it is not there afterwards.
std::error_code makeFolders(const Path& folder);
// Copies the file to a name that is not taken yet.
bool copyToNewFile(const Path& from, const Path& to);
// Writes the bytes as the file's whole content, in place.
bool writeWholeFile(const Path& file, const uint8_t* bytes, size_t count);

}  // namespace platform
