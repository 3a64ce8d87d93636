// diskmag --issue DIR --watch: a change to the folder is brought in at the next refresh, the reader
// kept where they were; a folder that breaks a rule keeps the issue on screen and has its problems told.
#pragma once

#include "devices/folders.h"

namespace core {

// From now on; throws std::runtime_error when the folder cannot be watched.
void watchIssueFolder(const devices::Path& folder);
// Stops watching: before the host in force goes, which the watch wakes at each change.
void stopWatchingIssueFolder();

// Once a pass of the navigation loop (a pass at rest takes one refresh), where no scroll step or command
// is under way: nothing unless the watched folder changed since the last call.
void bringInChangedIssue();

}  // namespace core
