// File access of the DOS services, made safe: a file is replaced whole or left as it was, and nothing ever
// waits on a FIFO or a device that stands under a file's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace devices {

// The outcome of the operations below: 0, the errno of the step that failed, or NotRegularFile when the
// name is a FIFO, a device, a socket or a folder (also through a symbolic link).
inline constexpr int NotRegularFile = -1;

// Opens a regular file for reading without waiting on whatever else the name may be. The descriptor, or -1
// with `error` set.
int openRegularFile(const char* name, int& error);
// Reads `count` bytes, or as many as the file still holds, retried over interruptions. The bytes read (fewer
// at the end of the file), or -1 with `error` set.
long readFile(int fd, uint8_t* out, uint32_t count, int& error);
void closeFile(int fd);

enum class WholeRead { Done, Failed, TooLarge };
// Reads the rest of the file onto the end of `bytes`, stopping before they would pass `limit` bytes.
// Failed sets `error`.
WholeRead readWholeFile(int fd, std::vector<uint8_t>& bytes, size_t limit, int& error);

// Writes the bytes to a new file beside the target and renames it over the name when every write, the
// fsync and the close succeeded; otherwise removes it. A file the user may not write is left alone; one
// that may be written passes its permission bits on to its replacement. A symbolic link of that name is
// replaced, not followed. A write that stops short counts as ENOSPC.
int replaceFile(const char* name, const uint8_t* bytes, uint32_t count);

// Whether anything at all stands under the name, a symbolic link to nothing too.
bool nameTaken(const char* name);
// Whether the name leads to something through its symbolic links.
bool nameLeadsSomewhere(const char* name);
// Whether the name is a regular file, also through a symbolic link.
bool isRegularFile(const char* name);

// Gives the file or folder `from` the name `to`, replacing a file there.
int renameFile(const char* from, const char* to);
// Removes the file, or the folder when it is empty; nothing when neither can be.
void removeName(const char* name);

// Writes a new file, which must not be there yet, and forces it to the disk.
int writeNewFile(const char* name, const uint8_t* bytes, size_t count);

// Copies a regular file to a new one (see writeNewFile).
int copyToNewFile(const char* from, const char* to);

}  // namespace devices
