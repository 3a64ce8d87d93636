// The viewer's commands on issue folders: showing one instead of the built-in issue, checking one, and
// writing the issue out as one. Problems go to standard error as "DIR/FILE:LINE: what is wrong (limit)".
#pragma once

#include <optional>

#include "devices/folders.h"

namespace core {

// Reads and checks the folder; when it is good, brings it in and plays the tunes from it. False (with
// the problems told) when it is not.
bool showIssueFolder(const platform::Path& folder);

// 0 with a summary on standard output when the folder is good, 1 with its problems when not.
int checkIssueFolder(const platform::Path& folder);

// Writes the built-in issue, or the one of the folder `from`, into a new folder `to`, with the tunes found
// beside it (in `from`, else the current folder). 0 when written, 1 when not, 2 when `from` is refused.
int exportIssue(const std::optional<platform::Path>& from, const platform::Path& to);

}  // namespace core
