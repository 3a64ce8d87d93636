// Line counting, line finding and the rasteriser, on small texts placed in the article buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/text_layout.h"
#include "display/text_ring.h"
#include "state/viewer_state.h"

namespace {

using display::SlotBytes;
using display::SlotRowBytes;
using display::textRing;

// Tests share the global viewerState and textRing, so SetUp resets the state and fills the ring
// with 0xAA. A zero found in a slot later was therefore written by the rasteriser and is no
// leftover. A test places its text with useText, draws with rasterise, then reads the ring back.
class TextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        resetViewerState();
        textRing.fill(0xAA);
    }

    // The size is separate from the text's length so that a test can decide whether the last LF
    // falls inside the counted range. countLines takes no arguments, so currentText and textSize
    // must be set before it. The copy has no bounds check: the text must fit the article buffer.
    void useText(const std::string& text, uint32_t size) {
        auto& s = viewerState;
        std::memcpy(s.articleBuffer.data(), text.data(), text.size());
        s.currentText = s.articleBuffer.data();
        s.textSize = size;
        display::countLines();
    }
    // The extra byte keeps a final LF off the range's last position, where it would not count:
    // "a\r\n" gets size 4 and gives two lines.
    void useText(const std::string& text) { useText(text, static_cast<uint32_t>(text.size()) + 1); }

    // The slot is a byte offset into textRing, not an index, so the fourth slot is SlotBytes * 3.
    void rasterise(int16_t line, uint32_t slot = 0) {
        viewerState.renderLine = line;
        viewerState.renderColumn = 0;
        display::rasteriseLine(slot);
    }

    // The glyph rows found in a column of a slot, against those of the font.
    bool columnShows(uint32_t slot, int column, uint8_t code) const {
        // A column is one byte wide and its glyph rows lie SlotRowBytes apart. For 'H' (code 72),
        // row 2 must equal font byte 72 * 16 + 2 = 1154.
        for (int r = 0; r < 16; ++r)
            if (textRing[slot + column + SlotRowBytes * r] != viewerState.glyphFont[code * 16 + r]) return false;
        // Rows 16 and 17 lie below the glyph and must be zero.
        return textRing[slot + column + SlotRowBytes * 16] == 0 && textRing[slot + column + SlotRowBytes * 17] == 0;
    }
    bool columnBlank(uint32_t slot, int column) const { return columnShows(slot, column, ' '); }
    bool slotBlank(uint32_t slot) const {
        for (uint32_t i = 0; i < SlotBytes; ++i)
            if (textRing[slot + i] != 0) return false;
        return true;
    }
};

TEST_F(TextLayout, CountsLineFeedsBeforeTheLastByteOfTheRange) {
    struct Case {
        std::string text;
        uint32_t size;
        int16_t lines;
    };
    // In "a\r\nb\r\n" the LFs sit at offsets 2 and 5. Size 6 leaves out offset 5, giving 1 + 1 = 2
    // lines; size 7 takes in both, giving 3.
    const Case cases[] = {
        {"", 0, 1},           {"\n", 1, 1},  // an LF in the range's last byte is not counted
        {"a\r\nb\r\n", 6, 2},                // counted over exactly its length
        {"a\r\nb\r\n", 7, 3},                // counted over one byte more, as articles are
        {"\n\n\n", 3, 3},     {"x", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        useText(c.text, c.size);
        EXPECT_EQ(viewerState.lineCount, c.lines);
    }
}

TEST_F(TextLayout, FindsLinesByCountingLineFeeds) {
    // The lines take 6, 5, 2 and 7 bytes, so they start at 0, 6, 11 and 13, and the remainder
    // starts at 20.
    useText("zero\r\none\r\n\r\nthree\r\n");
    viewerState.renderLine = 0;
    EXPECT_EQ(display::findLineStart(), 0u);
    viewerState.renderLine = 3;
    EXPECT_EQ(display::findLineStart(), 13u);
    viewerState.renderLine = 4;  // the remainder behind the last LF
    EXPECT_EQ(display::findLineStart(), 20u);
    viewerState.renderLine = 5;
    EXPECT_EQ(display::findLineStart(), std::nullopt);
}

TEST_F(TextLayout, DrawsGlyphsColumnByColumnAndStopsAtCarriageReturn) {
    useText("Hi!\r\nnext\r\n");
    rasterise(0);
    EXPECT_TRUE(columnShows(0, 0, 'H'));
    EXPECT_TRUE(columnShows(0, 1, 'i'));
    EXPECT_TRUE(columnShows(0, 2, '!'));
    // The columns behind the text must be cleared, or the 0xAA fill would still show.
    for (int c = 3; c < 70; ++c) EXPECT_TRUE(columnBlank(0, c)) << c;
    EXPECT_EQ(viewerState.renderLine, 0);
    EXPECT_EQ(viewerState.renderColumn, 3);
}

TEST_F(TextLayout, LinesThatDoNotExistAndEmptyLinesGiveBlankSlots) {
    useText("a\r\n\r\nb\r\n");
    rasterise(1, SlotBytes * 3);
    EXPECT_TRUE(slotBlank(SlotBytes * 3));
    rasterise(9, SlotBytes * 5);
    EXPECT_TRUE(slotBlank(SlotBytes * 5));
}

TEST_F(TextLayout, TabsAdvanceToTheNextMultipleOfEight) {
    struct Case {
        int before;  // columns of text ahead of the TAB
        int lands;   // column of the glyph after it
    };
    // A TAB always moves on by at least one column: from 7 it goes to 8, but from 8 to 16.
    for (const Case c : {Case{0, 8}, Case{7, 8}, Case{8, 16}, Case{62, 64}}) {
        SCOPED_TRACE(c.before);
        useText(std::string(c.before, 'x') + "\tY\r\n");
        rasterise(0);
        EXPECT_TRUE(columnShows(0, c.lands, 'Y'));
        for (int col = c.before; col < c.lands; ++col) EXPECT_TRUE(columnBlank(0, col));
    }
}

TEST_F(TextLayout, ATabInTheLastColumnsEndsTheLine) {
    useText(std::string(65, 'x') + "\tY\r\n");
    rasterise(0);
    // The TAB goes from 65 to 72, past the seventy visible columns, and renderColumn keeps that
    // value unclamped.
    EXPECT_EQ(viewerState.renderColumn, 72);
    for (int c = 65; c < 70; ++c) EXPECT_TRUE(columnBlank(0, c));
}

TEST_F(TextLayout, LongLinesShowTheirFirstSeventyColumns) {
    std::string line;
    for (int c = 0; c < 80; ++c) line += static_cast<char>('A' + c % 26);
    useText(line + "\r\n");
    rasterise(0);
    for (int c = 0; c < 70; ++c) EXPECT_TRUE(columnShows(0, c, static_cast<uint8_t>('A' + c % 26))) << c;
    EXPECT_EQ(viewerState.renderColumn, 70);
    // The offset comes to 0 when a slot is exactly eighteen rows, sixteen for the glyph and two
    // below it.
    EXPECT_TRUE(columnShows(0 + SlotBytes - SlotRowBytes * 18 + 0, 0, 'A'));
}

TEST_F(TextLayout, BlankCodesTakeAColumnEach) {
    useText("a&[]`{|}~b\r\n");
    rasterise(0);
    for (int c = 1; c <= 8; ++c) EXPECT_TRUE(columnBlank(0, c)) << c;
    EXPECT_TRUE(columnShows(0, 9, 'b'));
}

TEST_F(TextLayout, ALoneLineFeedRunsOnToTheNextCarriageReturn) {
    useText("ab\ncd\r\nef\r\n");
    rasterise(0);
    EXPECT_TRUE(columnShows(0, 0, 'a'));
    EXPECT_TRUE(columnBlank(0, 2));  // the LF's own column
    EXPECT_TRUE(columnShows(0, 3, 'c'));
    EXPECT_TRUE(columnShows(0, 4, 'd'));
    rasterise(1, SlotBytes);
    EXPECT_TRUE(columnShows(SlotBytes, 0, 'c'));
    EXPECT_TRUE(columnShows(SlotBytes, 1, 'd'));
}

TEST_F(TextLayout, WindowRedrawFillsTwentyThreeSlotsAndLeavesTheSpare) {
    std::string text;
    for (int line = 0; line < 30; ++line) text += static_cast<char>('A' + line % 26) + std::string("\r\n");
    useText(text);
    viewerState.renderLine = 2;
    display::renderWindowLines();
    for (int k = 0; k < 23; ++k)
        EXPECT_TRUE(columnShows(SlotBytes * k, 0, static_cast<uint8_t>('A' + (k + 2) % 26))) << k;
    // The slot behind the window still holds the fill from SetUp.
    EXPECT_EQ(textRing[SlotBytes * 23], 0xAA);
    // Each drawn line advances renderLine, 2 + 23 = 25, whereas a single rasteriseLine leaves it
    // alone.
    EXPECT_EQ(viewerState.renderLine, 25);
}

}  // namespace
