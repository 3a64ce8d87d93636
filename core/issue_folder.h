// The viewer's commands on issue folders: showing one instead of the built-in issue, checking one, and
// writing the issue out as one. Problems go to standard error as "DIR/FILE:LINE: what is wrong (limit)".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/issue.h"
#include "devices/path.h"

namespace core {

// Reads and checks the folder; when it is good, brings it in and plays the tunes from it. False (with
// the problems told) when it is not.
bool showIssueFolder(const devices::Path& folder);

// Whether a check takes in the folder's tunes, or leaves them to whoever supplies the missing ones.
enum class Tunes { Checked, LeftOut };

// 0 with a summary on standard output when the folder is good, 1 with its problems when not; the tunes
// are checked as the sound kit would take them. Warnings go to standard error either way.
int checkIssueFolder(const devices::Path& folder, Tunes tunes = Tunes::Checked);

// The issue's files (no tunes) written into the folder, made when missing; the problems, each "FILE: what"
// inside it, none when every file is written.
std::vector<std::string> writeIssueFiles(const content::Issue& issue, const devices::Path& folder);

// Writes the built-in issue, or the one of the folder `from`, as a new folder `to` (missing, or an empty
// folder), with the tunes (from `from`, else the current folder, else the installation). The folder is
// made under a temporary name beside `to` and renamed to it when complete. 0 when written, 1 when not,
// 2 when `from` is refused.
int exportIssue(const std::optional<devices::Path>& from, const devices::Path& to);

}  // namespace core
