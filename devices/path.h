// A file's or a folder's name, which the layers above join, take apart and print; they reach the file
// itself only through devices/.
#pragma once

#include <filesystem>

namespace devices {

using Path = std::filesystem::path;

// The name from the root, with its symbolic links and "." and ".." resolved as far as it exists.
// Throws std::filesystem::filesystem_error when the current folder or a part of the name cannot be told.
Path fullName(const Path& name);

}  // namespace devices
