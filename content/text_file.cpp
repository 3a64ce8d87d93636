/*
 * Loads files of the data folder and offers the line and message helpers their parsers share. Both
 * text readers build on readDataFile: readShownText converts to code page 437, while readTextFile
 * only drops a byte-order mark. Failures to open or read are thrown with the relative path in
 * front, whereas checkShownText gathers its problems first and refuses them at the end.
 */
#include "content/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "content/text_encoding.h"
#include "devices/files.h"

namespace content {
namespace {

// No file of an issue comes near this; a larger one is refused before it fills the memory.
constexpr size_t MaxFileBytes = 16 << 20;

// Why a file could not be opened, as its maker would put it.
std::string openProblem(int error) {
    // Takes errno values and the devices layer's own NotRegularFile through the same int.
    switch (error) {
    case devices::NotRegularFile:
        return "not a regular file";
    case ENOENT:
        return "does not exist";
    case ELOOP:
        return "is a symbolic link loop";
    case ENOTDIR:
        return "cannot be reached: a file stands where a folder of its path must be";
    case EACCES:
        return "cannot be read (permission denied)";
    default:
        return "cannot be read";
    }
}

}  // namespace

Bytes readDataFile(const devices::Path& dataDir, const std::string& relativePath) {
    int error = 0;
    const devices::Path file = dataDir / relativePath;
    const int fd = devices::openRegularFile(file.c_str(), error);
    if (fd < 0) {
        // ENOENT also comes back for a link whose target is gone. The name itself is then taken,
        // so this is a plain ContentError and not a MissingFile, which callers may treat as
        // nothing being there.
        if (error == ENOENT && devices::nameTaken(file.c_str())) {
            throw ContentError(located(relativePath, 0, "is a symbolic link to nothing"));
        }
        const std::string problem = located(relativePath, 0, openProblem(error));
        if (error == ENOENT) throw MissingFile(problem);
        throw ContentError(problem);
    }
    Bytes bytes;
    const devices::WholeRead read = devices::readWholeFile(fd, bytes, MaxFileBytes, error);
    // Closed before the result is looked at, so that neither throw below leaves the descriptor
    // open.
    devices::closeFile(fd);
    if (read == devices::WholeRead::TooLarge)
        throw ContentError(located(relativePath, 0, "more than " + std::to_string(MaxFileBytes) + " bytes"));
    if (read == devices::WholeRead::Failed) throw ContentError(located(relativePath, 0, "cannot be read"));
    return bytes;
}

Bytes readShownText(const devices::Path& dataDir, const std::string& relativePath) {
    return codePage437Text(relativePath, readDataFile(dataDir, relativePath));
}

Bytes readTextFile(const devices::Path& dataDir, const std::string& relativePath) {
    Bytes bytes = readDataFile(dataDir, relativePath);
    if (hasByteOrderMark(bytes)) bytes.erase(bytes.begin(), bytes.begin() + 3);
    return bytes;
}

int countLineFeeds(const Bytes& bytes, size_t limit) {
    // The limit is cut to the size, so a larger one counts the whole text instead of running past
    // its end.
    const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(limit, bytes.size()));
    return static_cast<int>(std::count(bytes.begin(), end, uint8_t{'\n'}));
}

int editorLines(const Bytes& bytes) {
    const int feeds = countLineFeeds(bytes, bytes.size());
    // "a LF b" has one feed but two lines; "a LF" has one of each; an empty text has none.
    return bytes.empty() || bytes.back() == '\n' ? feeds : feeds + 1;
}

void checkShownText(const std::string& relativePath, const Bytes& bytes) {
    Problems problems;
    int line = 1;
    bool lineFaulty = false;  // one problem a line is enough
    const auto refuse = [&](const char* what) {
        if (!lineFaulty) problems.add(located(relativePath, line, what));
        lineFaulty = true;
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t byte = bytes[i];
        if (byte == 0xFF) refuse("byte 0xFF");
        // Each half of the pair looks for the other, so a lone LF, a lone CR and a CR at the very
        // end are all caught.
        const bool strayLineFeed = byte == '\n' && (i == 0 || bytes[i - 1] != '\r');
        const bool strayReturn = byte == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
        if (strayLineFeed || strayReturn) refuse("line not ended by CR LF");
        // Comes after the checks so that a fault is reported on the line it ends. A lone CR does
        // not start a new line here.
        if (byte == '\n') {
            ++line;
            lineFaulty = false;
        }
    }
    if (bytes.empty() || bytes.back() != '\n') refuse("line not ended by CR LF");
    problems.refuseAny();
}

std::vector<std::string> splitLines(const Bytes& bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (uint8_t byte : bytes) {
        if (byte == '\n') {
            // Only one CR is taken off, and only in front of an LF; others stay in the line.
            if (!current.empty() && current.back() == '\r') current.pop_back();
            lines.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(byte));
        }
    }
    // Keeps a last line without its line end. A text that ends in LF gets no extra empty line.
    if (!current.empty()) lines.push_back(current);
    return lines;
}

std::string trimmed(const std::string& text) {
    // CR counts as blank, which also clears one that splitLines left on an unfinished last line. A
    // text of blanks alone becomes empty.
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

std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0x82 would be negative and print with its sign
        // extended; unsigned keeps it to two digits.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            result += escape;
        } else {
            result += c;
        }
    }
    return result + "\"";
}

}  // namespace content
