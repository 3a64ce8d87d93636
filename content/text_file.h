// Reading the files of the data folder, and the byte checks shared by the files the viewer shows as they
// are (articles and the menu).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/content_error.h"
#include "devices/path.h"

namespace content {

using Bytes = std::vector<uint8_t>;

// The refusal of a file that is not there at all, so that a reader may say who named it.
class MissingFile : public ContentError {
public:
    using ContentError::ContentError;
};

// The whole file; refuses one that is missing, cannot be read, or is not a regular file (a FIFO is
// refused without waiting for a writer), each saying which.
Bytes readDataFile(const devices::Path& dataDir, const std::string& relativePath);

// A text the viewer shows (an article, the menu) as code page 437 bytes, whether it was saved so or as
// UTF-8 (see text_encoding.h).
Bytes readShownText(const devices::Path& dataDir, const std::string& relativePath);

// A text file of the other kinds, without a UTF-8 byte-order mark, should it open with one.
Bytes readTextFile(const devices::Path& dataDir, const std::string& relativePath);

// Number of LF bytes in the first `limit` bytes.
int countLineFeeds(const Bytes& bytes, size_t limit);

// The lines as an editor counts them: a last line without its line end counts too.
int editorLines(const Bytes& bytes);

// Refuses every line (1-based) not ended by CR LF or holding the byte 0xFF that ends the viewer's text.
void checkShownText(const std::string& relativePath, const Bytes& bytes);

// The lines of a text file an editor writes (LF or CR LF), without their line ends.
std::vector<std::string> splitLines(const Bytes& bytes);

// The text without leading and trailing blanks.
std::string trimmed(const std::string& text);

// `relativePath:line: what`, or `relativePath: what` when line is 0.
std::string located(const std::string& relativePath, int line, const std::string& what);

// The text in double quotes, with quotes, backslashes and every byte outside printable ASCII escaped
// (\xNN), so that a NUL or a control byte never cuts or garbles a message.
std::string quoted(const std::string& text);

}  // namespace content
