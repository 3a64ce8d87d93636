/*
 * Reads a pointer drawn as text into two sets of 16-bit words, one word per row in each. Problems
 * are gathered over the whole text before refuseAny is called, so faulty rows and a wrong row
 * count can be told together.
 */
#include "content/pointer_reader.h"

#include <string>
#include <vector>

#include "content/content_error.h"
#include "content/text_file.h"

namespace content {
namespace {

constexpr size_t PointerSize = 16;

bool isPointerRow(const std::string& text) {
    return text.size() == PointerSize && text.find_first_not_of("KW.") == std::string::npos;
}

}  // namespace

Pointer parsePointer(const Bytes& bytes) {
    Pointer pointer;
    Problems problems;
    size_t rows = 0;
    int countLine = 0;  // the line to name with a wrong count: the first row too many, else the last row
    const std::vector<std::string> lines = splitLines(bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::string text = trimmed(lines[i]);
        if (text.empty() || text[0] == ';') continue;
        if (!isPointerRow(text)) {
            problems.add(located(PointerFile, line, "row must be 16 characters of 'K', 'W' or '.'"));
        } else if (rows < PointerSize) {
            for (size_t x = 0; x < PointerSize; ++x) {
                // The leftmost character is bit 15. 'K' sets neither bit, so black is 0 in both
                // words.
                const auto bit = static_cast<uint16_t>(0x8000 >> x);
                if (text[x] == 'W') pointer.image[rows] |= bit;
                if (text[x] == '.') pointer.mask[rows] |= bit;
            }
        }
        // Faulty rows count too, so a misspelt row is not also reported as a missing one. With 18
        // rows, countLine stays at the 17th; with none it stays 0, and the message names no line.
        if (++rows <= PointerSize + 1) countLine = line;
    }
    if (rows != PointerSize) problems.add(located(PointerFile, countLine, std::to_string(rows) + " rows, must be 16"));
    problems.refuseAny();
    return pointer;
}

}  // namespace content
