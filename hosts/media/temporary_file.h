// A file's temporary name beside it, so that it takes its own name only once it is complete and a failed
// or interrupted write leaves nothing half-written under that name.
#pragma once

#include <string>

namespace hosts {

// Makes a new empty file ".NAME.NNNNNNNNNN" in the file's folder, as an ordinary create makes files (with
// the permissions the user's mask allows, which the finished file keeps), and returns its path; empty,
// with errno saying why, when it cannot be made.
std::string createTemporaryBeside(const std::string& path);

}  // namespace hosts
