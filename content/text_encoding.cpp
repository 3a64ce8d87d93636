/*
 * Decides whether a text is UTF-8 and, if so, turns it into code page 437 bytes. A byte-order mark
 * settles the question; without one, the whole text must decode and hold a character beyond ASCII.
 * The conversion then decodes once more, copying ASCII as it is and looking up the rest in a
 * reverse table built on first use.
 */
#include "content/text_encoding.h"

#include <array>
#include <cstdio>

#include "hosts/cp437.h"

namespace content {
namespace {

constexpr uint8_t ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t NoByte = 0;  // in the table below: the character has no byte

// The code point of the UTF-8 sequence at `at` and its length, or length 0 when the bytes there are not
// UTF-8 (a stray continuation, a cut or overlong sequence, a surrogate).
struct Decoded {
    char32_t codePoint;
    size_t length;
};

// `at` must lie within the bytes. C3 A9 gives 3 from the lead byte, then 3 << 6 | 0x29 = 0xE9,
// with length 2.
Decoded decodeAt(const Bytes& bytes, size_t at) {
    const uint8_t lead = bytes[at];
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    char32_t value = 0;
    // C0 and C1 could only start overlong forms, and leads above F4 only values past 0x10FFFF, so
    // they fall through to the refusal.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {0, 0};
    }
    // Must come before the loop, which would otherwise read past the end of a cut sequence.
    if (at + length > bytes.size()) return {0, 0};
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[at + i] & 0xC0) != 0x80) return {0, 0};
        value = value << 6 | (bytes[at + i] & 0x3F);
    }
    // Indexed by length. E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, so it
    // is refused as overlong.
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < shortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
    return {value, length};
}

bool isUtf8BeyondAscii(const Bytes& bytes) {
    bool beyondAscii = false;
    for (size_t at = 0; at < bytes.size();) {
        const Decoded decoded = decodeAt(bytes, at);
        // A single bad sequence makes the whole text count as code page 437.
        if (decoded.length == 0) return false;
        beyondAscii = beyondAscii || decoded.length > 1;
        at += decoded.length;
    }
    return beyondAscii;
}

// The byte of each character of the Basic Multilingual Plane that code page 437 has.
const std::array<uint8_t, 0x10000>& byteOfCharacter() {
    static const std::array<uint8_t, 0x10000> table = [] {
        std::array<uint8_t, 0x10000> bytes{};
        const auto take = [&](int byte) {
            bytes[hosts::unicodeFromCp437(static_cast<uint8_t>(byte))] = static_cast<uint8_t>(byte);
        };
        // The bytes 0x20 to 0x7E are not entered, since codePage437Text copies ASCII without
        // asking the table.
        for (int byte = 0x80; byte <= 0xFF; ++byte) take(byte);
        for (int byte = 0x01; byte < 0x20; ++byte) {
            if (byte != '\t' && byte != '\n' && byte != '\r') take(byte);
        }
        take(0x7F);
        return bytes;
    }();
    return table;
}

std::string codePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

}  // namespace

bool hasByteOrderMark(const Bytes& bytes) {
    return bytes.size() >= 3 && bytes[0] == ByteOrderMark[0] && bytes[1] == ByteOrderMark[1] &&
           bytes[2] == ByteOrderMark[2];
}

Bytes codePage437Text(const std::string& relativePath, const Bytes& bytes) {
    const bool marked = hasByteOrderMark(bytes);
    // An unmarked text that gets past this line has already decoded without a fault, so the
    // refusal of broken UTF-8 below can only meet marked ones.
    if (!marked && !isUtf8BeyondAscii(bytes)) return bytes;
    Problems problems;
    Bytes text;
    text.reserve(bytes.size());
    int line = 1;
    int column = 1;
    const auto refuse = [&](const std::string& what) {
        problems.add(relativePath + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    };
    for (size_t at = marked ? 3 : 0; at < bytes.size(); ++column) {
        const Decoded decoded = decodeAt(bytes, at);
        if (decoded.length == 0) {
            char what[48];
            std::snprintf(what, sizeof what, "byte 0x%02X is not UTF-8", bytes[at]);
            refuse(what);
            // Moves on by one byte only, so that decoding can pick up again at the next good
            // character and report further problems.
            ++at;
            continue;
        }
        at += decoded.length;
        if (decoded.codePoint < 0x80) {
            text.push_back(static_cast<uint8_t>(decoded.codePoint));
            if (decoded.codePoint == '\n') {
                ++line;
                // The loop header adds one before the next character, which makes it column 1.
                column = 0;
            }
            continue;
        }
        // The table ends at 0xFFFF, so larger code points must not be looked up.
        const uint8_t byte = decoded.codePoint < 0x10000 ? byteOfCharacter()[decoded.codePoint] : NoByte;
        if (byte == NoByte) {
            refuse(codePointName(decoded.codePoint) + " is not a character of code page 437");
        } else {
            text.push_back(byte);
        }
    }
    problems.refuseAny();
    return text;
}

}  // namespace content
