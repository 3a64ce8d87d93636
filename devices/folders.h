// Folders made and filled whole: a new folder is written under a temporary name beside its place and
// renamed into it only when complete, so an interrupted write never leaves a half-made folder under the
// name. Outcomes as in files.h: 0, the errno of the step that failed, or the codes below.
#pragma once

#include <string>
#include <vector>

#include "devices/files.h"
#include "devices/path.h"

namespace devices {

// The name stands for something other than a folder (also through a symbolic link).
inline constexpr int NotFolder = -2;
// The folder holds something.
inline constexpr int FolderNotEmpty = -3;

// 0 when the name is a folder.
int checkFolder(const char* name);

// 0 when nothing is under the name or it is an empty folder: a place a new folder may go.
int checkFolderPlace(const char* name);

// Makes a new, empty folder beside `target` (in the folder `target` would be in) and gives its name.
int makeFolderBeside(const char* target, std::string& made);

// Makes a folder, which must not be there yet.
int makeFolder(const char* name);

// Makes a new, empty folder of a name starting with `prefix` in the system's folder for temporary files
// ($TMPDIR, else /tmp) and gives its name. Throws std::filesystem::filesystem_error when that folder is
// not one.
int makeTemporaryFolder(const char* prefix, std::string& made);

// Renames the folder `made` to `target`, which must be missing or an empty folder (FolderNotEmpty when
// something came there in the meantime).
int moveFolderInto(const char* made, const char* target);

// The names in the folder but "." and "..", in no particular order; none when it cannot be read.
std::vector<std::string> folderNames(const char* name);

// The names of the regular files in the folder (also through symbolic links), in byte order.
std::vector<std::string> regularFileNames(const char* name);

// Whether nothing is under the name (through symbolic links), or an empty folder or an empty file.
bool holdsNothing(const char* name);

// Removes the folder and everything in it, not following symbolic links.
void removeFolder(const char* name);

// The folder the running program's file is in, or empty when it cannot be told.
std::string programFolder();

}  // namespace devices
