// DOS file names on a Linux folder: 8.3 names are matched without regard to letter case, as DOS did.
#pragma once

#include <string>
#include <string_view>

namespace devices {

// The find-first search: whether the current folder holds a plain file of that name in any case.
bool findPlainFile(std::string_view name);

// The name under which the current folder holds the file in any case; the name itself when none does.
// A name with a folder part is looked up in that folder, and comes back with it.
std::string resolveDosName(std::string_view name);

}  // namespace devices
