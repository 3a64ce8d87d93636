// File output of the DOS services, made safe: a file is replaced whole or left as it was.
#pragma once

#include <cstdint>

namespace platform {

// Writes the bytes to a new file beside the target and renames it over the name when every write and the
// close succeeded; otherwise removes it. A symbolic link of that name is replaced, not followed.
// False when the file was left as it was.
bool replaceFile(const char* name, const uint8_t* bytes, uint32_t count);

}  // namespace platform
