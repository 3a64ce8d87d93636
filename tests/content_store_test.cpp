// The built-in issue as the viewer prepares and opens it: directory offsets and sizes, the byte that
// follows each opened article, and the menu that selects them.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "content/content_store.h"
#include "core/navigation.h"
#include "display/text_layout.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"

namespace {

// One expected article, in directory order, so a row's index is its article number. storedSize
// excludes the extra byte the prepared directory counts, and selectingTopLine is the menu's
// topLine that opens the article.
struct DirectoryRow {
    const char* name;
    uint32_t storedSize;
    uint32_t offset;
    int16_t lines;
    int16_t selectingTopLine;
};

// Each offset is the previous offset plus the previous storedSize: edito.doc starts at 1327 and
// takes 3677 bytes, so ideas.doc starts at 5004. A changed size therefore moves every later
// offset.
constexpr DirectoryRow BuiltInDirectory[] = {
    {"help.doc", 1327, 0, 34, 0},          {"edito.doc", 3677, 1327, 81, 1},
    {"ideas.doc", 1349, 5004, 54, 2},      {"credits.doc", 1318, 6353, 42, 3},
    {"graphics.doc", 1027, 7671, 27, 4},   {"media.doc", 1975, 8698, 46, 9},
    {"nerds.doc", 1503, 10673, 32, 10},    {"int_quor.doc", 3983, 12176, 113, 15},
    {"3d.doc", 1344, 16159, 31, 20},       {"mmc(3).doc", 4218, 17503, 94, 21},
    {"result.mm2", 1305, 21721, 35, 22},   {"dremla.doc", 3798, 23026, 78, 23},
    {"cpuspeed.doc", 2684, 26824, 79, 28}, {"tpreport.doc", 4569, 29508, 86, 33},
    {"tp5_res.doc", 9064, 34077, 345, 34}, {"vote.doc", 1131, 43141, 37, 39},
    {"balls.doc", 2192, 44272, 56, 44},
};

class ContentStore : public testing_support::HeadlessViewerTest {
protected:
    // Opens the article whose menu entry the band shows at that menu position.
    void openAt(int16_t topLine) {
        // The mode is set back to Menu on each call because an earlier call may have left an
        // article open. It also means a selection that opens nothing is seen as Menu afterwards.
        viewerState.viewMode = ViewMode::Menu;
        viewerState.topLine = topLine;
        core::openArticle();
    }
};

TEST_F(ContentStore, PreparedDirectoryHasRunningOffsetsAndSizesPlusOne) {
    for (int i = 0; i < content::ArticleCount; ++i) {
        const auto& record = viewerState.articleDirectory[i];
        const DirectoryRow& row = BuiltInDirectory[i];
        SCOPED_TRACE(row.name);
        // The std::string supplies a terminator of its own, so the comparison holds even when a
        // name fills its whole field.
        EXPECT_STREQ(std::string(record.name.begin(), record.name.end()).c_str(), row.name);
        // Sizes grow by one but offsets do not, so neighbouring ranges share a byte: help.doc
        // covers 0 to 1327, and byte 1327 is also the first of edito.doc.
        EXPECT_EQ(record.size, row.storedSize + 1);
        EXPECT_EQ(record.offset, row.offset);
    }
    // 46464 is the last offset plus the last size, 44272 + 2192. The one byte more is the end
    // mark, which gives the last article a following byte too.
    EXPECT_EQ(builtin::textStoreBytes, 46464u + 1);
    EXPECT_EQ(builtin::textStore.back(), content::TextStoreEndMark);
}

TEST_F(ContentStore, EveryArticleOpensFromItsMenuLineWithItsLineCount) {
    for (int i = 0; i < content::ArticleCount; ++i) {
        const DirectoryRow& row = BuiltInDirectory[i];
        SCOPED_TRACE(row.name);
        openAt(row.selectingTopLine);
        EXPECT_EQ(viewerState.viewMode, ViewMode::Article);
        EXPECT_EQ(viewerState.textSize, row.storedSize + 1);
        EXPECT_EQ(viewerState.lineCount, row.lines);
        EXPECT_STREQ(viewerState.currentFileName.data(), row.name);
        EXPECT_EQ(viewerState.menuTopLine, row.selectingTopLine);
        // Only storedSize bytes are compared here; the extra byte has a test of its own.
        EXPECT_EQ(std::memcmp(viewerState.articleBuffer.data(), builtin::textStore.data() + row.offset, row.storedSize),
                  0);
    }
}

TEST_F(ContentStore, OpenedArticleCarriesTheByteThatFollowsIt) {
    openAt(20);  // article 8: the next article begins with an empty line
    // The article fills indexes 0 to 1343, so index 1344 is the first byte of mmc(3).doc, the
    // carriage return of its empty line.
    EXPECT_EQ(viewerState.articleBuffer[1344], 0x0D);
    openAt(44);  // the last article: the store's end mark
    EXPECT_EQ(viewerState.textSize, 2193u);
    EXPECT_EQ(viewerState.articleBuffer[2192], content::TextStoreEndMark);
    for (const DirectoryRow& row : BuiltInDirectory) {
        SCOPED_TRACE(row.name);
        openAt(row.selectingTopLine);
        // Every article's own text ends in CR LF, so the byte that follows lands after a finished
        // line.
        EXPECT_EQ(viewerState.articleBuffer[row.storedSize - 2], 0x0D);
        EXPECT_EQ(viewerState.articleBuffer[row.storedSize - 1], 0x0A);
    }
}

TEST_F(ContentStore, ShortArticleAfterLongOneLeavesTheLongOnesBytesBehind) {
    openAt(34);  // tp5_res.doc, 9,064 bytes
    openAt(4);   // graphics.doc, 1,027 bytes
    EXPECT_EQ(viewerState.textSize, 1028u);
    // Opening overwrites just the new article's bytes and does not clear the rest. Indexes 2000 to
    // 8999 lie beyond the 1028 bytes of graphics.doc and inside tp5_res.doc, so they must still
    // hold the longer text.
    EXPECT_EQ(std::memcmp(viewerState.articleBuffer.data() + 2000, builtin::textStore.data() + 34077 + 2000, 7000), 0);
}

TEST_F(ContentStore, TwelveCharacterNameKeepsItsOwnTerminator) {
    openAt(4);
    EXPECT_EQ(std::string(viewerState.currentFileName.data()), "graphics.doc");
    // The name takes indexes 0 to 11, so the field needs a thirteenth element for the terminator.
    EXPECT_EQ(viewerState.currentFileName[12], '\0');
}

TEST_F(ContentStore, MenuLinesWithoutAnArticleOpenNothing) {
    // These positions fall in the gaps between selecting lines, such as 5, 7 and 8 between
    // graphics.doc at 4 and media.doc at 9.
    for (const int16_t topLine : std::initializer_list<int16_t>{5, 7, 8, 11, 19, 43}) {
        SCOPED_TRACE(topLine);
        openAt(topLine);
        EXPECT_EQ(viewerState.viewMode, ViewMode::Menu);
    }
}

TEST_F(ContentStore, MenuReachesTheBandWithItsLastEntry) {
    // countLines takes its input from currentText and textSize, so both must describe the menu
    // before the call.
    viewerState.currentText = viewerState.menuText.data();
    viewerState.textSize = content::MenuTextBytes;
    display::countLines();
    EXPECT_EQ(viewerState.lineCount, 68);
    // Article 16 is balls.doc, the last one, so the deepest scroll position still selects an
    // article. Entries past 44 cannot be reached by scrolling and must hold NoArticle.
    EXPECT_EQ(viewerState.menuLineTable[44], 16);  // topLine 44 = lineCount - 24, the deepest position
    for (int t = 45; t < content::MenuLineTableEntries; ++t)
        EXPECT_EQ(viewerState.menuLineTable[t], content::NoArticle);
}

}  // namespace
