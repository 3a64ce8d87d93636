// Reading the files of the data folder, and the byte checks shared by the files the viewer shows as they
// are (articles and the menu).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/folders.h"

namespace content {

using Bytes = std::vector<uint8_t>;

// The whole file; refuses one that is missing, cannot be read, or is not a regular file (a FIFO is
// refused without waiting for a writer).
Bytes readDataFile(const platform::Path& dataDir, const std::string& relativePath);

// Number of LF bytes in the first `limit` bytes.
int countLineFeeds(const Bytes& bytes, size_t limit);

// Refuses the first line (1-based) not ended by CR LF, or holding the byte 0xFF that ends the viewer's
// text; whichever comes first in the file.
void checkShownText(const std::string& relativePath, const Bytes& bytes);

// The lines of a text file an editor writes (LF or CR LF), without their line ends.
std::vector<std::string> splitLines(const Bytes& bytes);

// The text without leading and trailing blanks.
std::string trimmed(const std::string& text);

// `relativePath:line: what`, or `relativePath: what` when line is 0.
std::string located(const std::string& relativePath, int line, const std::string& what);

}  // namespace content
