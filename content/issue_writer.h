// Writing an issue out as a folder of the layout the reader takes, so that an editor starts from an issue
// that works. Reading the folder back gives the same issue.
#pragma once

#include <string>
#include <vector>

#include "content/issue.h"
#include "devices/folders.h"

namespace content {

// Makes the folder, which must not exist or be empty; returns the problems, each "FILE: what", with FILE
// inside the folder (or "." for the folder itself).
std::vector<std::string> writeIssue(const Issue& issue, const platform::Path& folder);

}  // namespace content
