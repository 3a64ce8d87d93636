// The one file a published page fetches its issue in: a POSIX tar of the issue folder, NAME/ and its
// files, which `tar xf` also unpacks. Times and owners are left at zero, so that one folder always
// gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

struct PackedFile {
    std::string path;  // "NAME/menu.txt", "NAME/articles/help.doc"
    std::vector<uint8_t> bytes;
};

// Throws std::runtime_error("PATH: too long a name for the pack") for a path tar cannot hold.
std::vector<uint8_t> packFiles(const std::vector<PackedFile>& files);

}  // namespace core
