#include "content/font_reader.h"

#include <cstdio>

#include "content/content_error.h"
#include "devices/digits.h"

namespace content {
namespace {

constexpr int GlyphRows = 16;
constexpr int GlyphColumns = 8;

std::string hexCode(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

// The code of a `glyph 0xNN` line, which may go on with a space and a note, or -1 when it is not one.
int glyphCode(const std::string& line) {
    const std::string prefix = "glyph 0x";
    if (line.size() < prefix.size() + 2 || line.compare(0, prefix.size(), prefix) != 0) return -1;
    if (line.size() > prefix.size() + 2 && line[prefix.size() + 2] != ' ') return -1;
    const int high = devices::digitValue(line[prefix.size()], 16);
    const int low = devices::digitValue(line[prefix.size() + 1], 16);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

bool isRow(const std::string& line) {
    if (line.size() != GlyphColumns) return false;
    for (char c : line) {
        if (c != '#' && c != '.') return false;
    }
    return true;
}

class FontParser {
public:
    FontParser(const std::string& path, int glyphCount) : path_(path), glyphCount_(glyphCount) {}

    void take(const std::string& rawLine, int line) {
        const std::string text = trimmed(rawLine);
        if (!text.empty() && text[0] == ';') return;
        if (text.empty()) {
            endGlyph();
            skipping_ = false;
            return;
        }
        if (text.compare(0, 5, "glyph") == 0) {
            startGlyph(text, line);
            return;
        }
        if (skipping_) return;
        if (glyphLine_ == 0) {
            problem(line, "expected \"glyph 0xNN\"");
            skipping_ = true;  // the rest of this block says nothing more
            return;
        }
        if (!isRow(text)) {
            problem(line, "row must be 8 characters of '#' or '.'");
            ++rows_;  // a row still, so the glyph's count stays true
            return;
        }
        uint8_t bits = 0;
        for (int x = 0; x < GlyphColumns; ++x) {
            if (text[static_cast<size_t>(x)] == '#') bits |= static_cast<uint8_t>(0x80 >> x);
        }
        // Extra rows are counted only: the glyph is refused when it ends.
        if (rows_ < GlyphRows) font_[static_cast<size_t>((glyphs_ - 1) * GlyphRows + rows_)] = bits;
        ++rows_;
    }

    Bytes finish() {
        endGlyph();
        if (glyphs_ != glyphCount_) {
            // Named at the first glyph too many, or at the last one there is.
            problem(glyphs_ > glyphCount_ ? firstExtraLine_ : lastHeaderLine_,
                    std::to_string(glyphs_) + " glyphs, must be " + std::to_string(glyphCount_) + " of 8 x 16");
        }
        problems_.refuseAny();
        return font_;
    }

private:
    void startGlyph(const std::string& text, int line) {
        endGlyph();
        skipping_ = false;
        const int code = glyphCode(text);
        if (code < 0) {
            problem(line, "expected \"glyph 0xNN\"");
            ++glyphs_;  // taken for the glyph expected here, so the next ones stay in order
            skipping_ = true;
            return;
        }
        if (code != glyphs_) {
            problem(line, "glyph " + hexCode(code) + " out of order, expected " + hexCode(glyphs_));
            if (code < glyphs_) {
                skipping_ = true;  // its rows are not read
                return;
            }
        }
        glyphs_ = code + 1;  // the glyphs after a gap are read from there
        lastHeaderLine_ = line;
        if (glyphs_ > glyphCount_ && firstExtraLine_ == 0) firstExtraLine_ = line;
        font_.resize(static_cast<size_t>(glyphs_) * GlyphRows, 0);
        glyphLine_ = line;
        rows_ = 0;
    }

    void endGlyph() {
        if (glyphLine_ != 0 && rows_ != GlyphRows) {
            problem(glyphLine_,
                    "glyph " + hexCode(glyphs_ - 1) + " has " + std::to_string(rows_) + " rows, must be 16");
        }
        glyphLine_ = 0;
    }

    void problem(int line, const std::string& what) { problems_.add(located(path_, line, what)); }

    std::string path_;
    int glyphCount_;
    Problems problems_;
    Bytes font_;
    int glyphs_ = 0;
    int glyphLine_ = 0;  // line of the open glyph's header, 0 when none is open
    int rows_ = 0;
    bool skipping_ = false;  // after a bad header: its rows are passed over
    int lastHeaderLine_ = 0;
    int firstExtraLine_ = 0;  // the header of the first glyph beyond the count
};

}  // namespace

Bytes parseFont(const std::string& relativePath, const Bytes& bytes, int glyphCount) {
    const std::vector<std::string> lines = splitLines(bytes);
    FontParser parser(relativePath, glyphCount);
    for (size_t i = 0; i < lines.size(); ++i) parser.take(lines[i], static_cast<int>(i) + 1);
    return parser.finish();
}

}  // namespace content
