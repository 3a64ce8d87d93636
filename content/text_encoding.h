// Text as the maker's editor saved it, taken as the code page 437 bytes the viewer shows. A file with a
// UTF-8 byte-order mark, or one that is valid UTF-8 holding characters beyond ASCII, is UTF-8: every
// character becomes its code page 437 byte (the pictures of TAB, LF and CR excepted: those bytes stay
// line ends and tabs). Any other file is code page 437 already and stays as it is.
#pragma once

#include <string>

#include "content/text_file.h"

namespace content {

// Whether the bytes open with the UTF-8 byte-order mark.
bool hasByteOrderMark(const Bytes& bytes);

// The bytes without the byte-order mark, each character as its byte; refuses every character code page
// 437 lacks and every byte that breaks UTF-8, as "FILE:LINE:COLUMN: what" (columns in characters).
Bytes codePage437Text(const std::string& relativePath, const Bytes& bytes);

}  // namespace content
