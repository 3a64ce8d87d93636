#include "content/text_file.h"

#include <algorithm>

#include "content/content_error.h"
#include "devices/files.h"

namespace content {
namespace {

// No file of an issue comes near this; a larger one is refused before it fills the memory.
constexpr size_t MaxFileBytes = 16 << 20;

}  // namespace

Bytes readDataFile(const platform::Path& dataDir, const std::string& relativePath) {
    int error = 0;
    const int fd = platform::openRegularFile((dataDir / relativePath).c_str(), error);
    if (fd < 0) {
        throw ContentError(
            located(relativePath, 0, error == platform::NotRegularFile ? "not a regular file" : "cannot be read"));
    }
    Bytes bytes;
    const platform::WholeRead read = platform::readWholeFile(fd, bytes, MaxFileBytes, error);
    platform::closeFile(fd);
    if (read == platform::WholeRead::TooLarge)
        throw ContentError(located(relativePath, 0, "more than " + std::to_string(MaxFileBytes) + " bytes"));
    if (read == platform::WholeRead::Failed) throw ContentError(located(relativePath, 0, "cannot be read"));
    return bytes;
}

int countLineFeeds(const Bytes& bytes, size_t limit) {
    const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(limit, bytes.size()));
    return static_cast<int>(std::count(bytes.begin(), end, uint8_t{'\n'}));
}

void checkShownText(const std::string& relativePath, const Bytes& bytes) {
    int line = 1;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t byte = bytes[i];
        if (byte == 0xFF) throw ContentError(located(relativePath, line, "byte 0xFF"));
        const bool strayLineFeed = byte == '\n' && (i == 0 || bytes[i - 1] != '\r');
        const bool strayReturn = byte == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
        if (strayLineFeed || strayReturn) {
            throw ContentError(located(relativePath, line, "line not ended by CR LF"));
        }
        if (byte == '\n') ++line;
    }
    if (bytes.empty() || bytes.back() != '\n') {
        throw ContentError(located(relativePath, line, "line not ended by CR LF"));
    }
}

std::vector<std::string> splitLines(const Bytes& bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (uint8_t byte : bytes) {
        if (byte == '\n') {
            if (!current.empty() && current.back() == '\r') current.pop_back();
            lines.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(byte));
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

std::string trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string located(const std::string& relativePath, int line, const std::string& what) {
    if (line == 0) return relativePath + ": " + what;
    return relativePath + ":" + std::to_string(line) + ": " + what;
}

}  // namespace content
