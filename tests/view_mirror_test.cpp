// The view as assistive tools get it: a line's text as the window shows it, code page 437 in Unicode,
// what is said of each change of view, the frame tick telling the mirror once per change, and what
// viewer-replay --speech writes for a session through the menu and an article.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/cp437.h"
#include "hosts/narration.h"
#include "hosts/view_mirror.h"
#include "hosts/window_text.h"
#include "viewer_machine.h"

namespace {

using namespace testing_support;

std::span<const uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(WindowText, ALineAsTheWindowShowsIt) {
    struct Case {
        std::string text;
        int line;
        std::string shown;
    };
    const std::string seventyFive(75, 'x');
    const Case cases[] = {
        {"one\r\ntwo\r\n", 1, "two"},
        {"ab\tc\r\n", 0, "ab      c"},                // TAB to column 8
        {"abcdefgh\tc\r\n", 0, "abcdefgh        c"},  // a TAB on a stop goes a whole stop on
        {seventyFive + "\r\n", 0, std::string(70, 'x')},
        {"a\r\n", 1, ""},                   // the LF ends the text: no line after it
        {"a\r\nb", 1, "b"},                 // a remainder without CR LF is a line
        {"x\ny\r\n", 0, "x\xE2\x97\x99y"},  // a lone LF shows as its glyph
        {"\xB0\x84\r\n", 0, "\xE2\x96\x91\xC3\xA4"},
        {"trail   \r\n", 0, "trail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hosts::windowLineText(bytes(c.text), c.line), c.shown);
    }
    const auto cut = hosts::windowLine(bytes(std::string(65, 'x') + "\tY\r\n"), 0);
    EXPECT_EQ(cut.endColumn, 72);
    EXPECT_EQ(cut.glyphs[65], hosts::NoGlyph);
    EXPECT_EQ(hosts::lineStart(bytes("ab\r\ncd\r\n"), 1), 4u);
    EXPECT_EQ(hosts::lineStart(bytes("ab\r\ncd\r\n"), 2), std::nullopt);
}

TEST(WindowText, TabsSetAnEntrysPartsApartAndDrawnArtIsAPicture) {
    const std::string menu = "Editorial\t\t\t\tVexel\r\nInterview: Quorra  \t\t\tVexel\r\n\t=== Heads ===\r\n";
    EXPECT_EQ(hosts::windowLineLabel(bytes(menu), 0), "Editorial, Vexel");
    EXPECT_EQ(hosts::windowLineLabel(bytes(menu), 1), "Interview: Quorra, Vexel");
    EXPECT_EQ(hosts::windowLineFields(bytes(menu), 2), std::vector<std::string>{"=== Heads ==="});
    const std::string art = "\t\xDB\xDB\xDB \xDC\xDF\r\n\xB3 Name \xB3 Score \xB3\r\n \xDB\xDB\xDB ok\r\n";
    EXPECT_TRUE(hosts::isPictureLine(bytes(art), 0));
    EXPECT_FALSE(hosts::isPictureLine(bytes(art), 1));  // words in a box are text
    EXPECT_TRUE(hosts::isPictureLine(bytes(art), 2));
    EXPECT_FALSE(hosts::isPictureLine(bytes(art), 3));  // no such line
}

TEST(Cp437, EveryCodeHasItsOwnCharacterAndComesBack) {
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(hosts::cp437FromUnicode(hosts::unicodeFromCp437(static_cast<uint8_t>(code))), code) << code;
    EXPECT_EQ(hosts::unicodeFromCp437('A'), U'A');
    EXPECT_EQ(hosts::unicodeFromCp437(0xE1), U'ß');
    EXPECT_EQ(hosts::unicodeFromCp437(0xDB), U'█');
    EXPECT_EQ(hosts::unicodeFromCp437(0x0D), U'♪');
    EXPECT_EQ(hosts::cp437FromUnicode(U'€'), std::nullopt);
    const std::string text = "a\tb\r\n\x01\x94";
    EXPECT_EQ(hosts::utf8FromCp437Text(bytes(text)), "a\tb\r\n☺ö");
    EXPECT_EQ(hosts::utf8FromCp437Glyphs(bytes(text)), "a○b♪◙☺ö");
}

// An article of 60 numbered lines with a blank line and a picture of two lines among them.
class NarrationTest : public ::testing::Test {
protected:
    NarrationTest() {
        for (int n = 0; n < 60; ++n) {
            if (n == 2)
                text_ += "\r\n";
            else if (n == 3 || n == 4)
                text_ += "\t\xDB\xDB\xDF\xDF\r\n";
            else
                text_ += "line " + std::to_string(n) + "\r\n";
        }
    }
    hosts::ShownView article(int top, bool newText = false, int command = -1) {
        hosts::ShownView view;
        view.menu = false;
        view.title = "Editorial, Vexel";
        view.text = bytes(text_);
        view.newText = newText;
        view.lineCount = 60;
        view.topLine = top;
        view.command = command;
        return view;
    }
    std::string text_;
    hosts::Narration narration_;
};

TEST_F(NarrationTest, AnArticleOpensWithItsTitleAndTheLinesInView) {
    const auto said = narration_.utterances(article(0, true));
    ASSERT_EQ(said.size(), 1u + 23 - 3 + 1);  // title; 23 lines less the blank and one of the picture's two
    EXPECT_EQ(said[0], "Editorial, Vexel");
    EXPECT_EQ(said[1], "line 0");
    EXPECT_EQ(said[3], "picture");
    EXPECT_EQ(said[4], "line 5");
    EXPECT_EQ(said.back(), "line 22");
}

TEST_F(NarrationTest, ScrollsSayTheLinesThatComeInAndPagesTheWholeWindow) {
    narration_.utterances(article(0, true));
    struct Case {
        int top;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {1, {"line 23"}},             // one line down: the new bottom line
        {3, {"line 24", "line 25"}},  // two lines down
        {2, {"blank"}},               // one line up: the new top line, blank and nothing else
        {1, {"line 1"}},
        {1, {}},  // no move, nothing said
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_EQ(narration_.utterances(article(c.top)), c.said);
    }
    const auto page = narration_.utterances(article(24, false, 2));  // a whole window on
    ASSERT_EQ(page.size(), 24u);
    EXPECT_EQ(page[0], "PALETTE CHANGE");  // the command first
    EXPECT_EQ(page[1], "line 24");
    EXPECT_EQ(page.back(), "line 46");
}

TEST(Narration, TheBandSaysItsEntryWithItsNumberOrItsLine) {
    const std::string menu = "\t=== One ===\r\n\r\nFirst\t\tAda\r\nSecond\t\tBo\r\n";
    const std::vector<int> entries = {2, 3};
    hosts::ShownView view;
    view.text = bytes(menu);
    view.lineCount = 4;
    view.entryLines = entries;
    view.bandLine = 2;
    view.bandEntry = 0;
    hosts::Narration narration;
    EXPECT_EQ(narration.utterances(view), (std::vector<std::string>{"Menu", "First, Ada, 1 of 2"}));
    view.newText = false;
    view.topLine = 1;
    view.bandLine = 3;
    view.bandEntry = 1;
    EXPECT_EQ(narration.utterances(view), std::vector<std::string>{"Second, Bo, 2 of 2"});
    view.topLine = 0;
    view.bandLine = 0;
    view.bandEntry = -1;
    EXPECT_EQ(narration.utterances(view), std::vector<std::string>{"=== One ==="});
    view.topLine = 2;
    view.bandLine = 1;
    EXPECT_EQ(narration.utterances(view), std::vector<std::string>{"blank"});
}

// Keeps every view told.
class KeptViews : public hosts::ViewMirror {
public:
    struct Kept {
        uint64_t atMs;
        bool menu, newText;
        int topLine, bandEntry, command;
        std::string title;
    };
    explicit KeptViews(const hosts::HeadlessHost& clock) : clock_(clock) { hosts::useViewMirror(this); }
    ~KeptViews() override { hosts::useViewMirror(nullptr); }
    void viewChanged(const hosts::ShownView& v) override {
        kept.push_back({clock_.nowMicroseconds() / 1000, v.menu, v.newText, v.topLine, v.bandEntry, v.command,
                        std::string(v.title)});
    }
    std::vector<Kept> kept;

private:
    const hosts::HeadlessHost& clock_;
};

TEST(ViewReport, EachChangeOfViewIsToldOnceAndNothingElse) {
    ViewerMachine viewer;
    KeptViews views(viewer.machine);
    viewer.script(
        "1000 press Down\n1040 release Down\n2000 press F3\n2040 release F3\n"
        "3000 press Return\n3040 release Return\n4000 press Escape\n4040 release Escape\n5000 close");
    EXPECT_EQ(viewer.run(), 0);
    ASSERT_EQ(views.kept.size(), 5u);
    const auto& v = views.kept;
    EXPECT_TRUE(v[0].menu && v[0].newText);  // the menu at the start, told once though nothing moves
    EXPECT_EQ(v[0].bandEntry, 0);
    EXPECT_TRUE(v[1].menu && !v[1].newText);
    EXPECT_EQ(v[1].topLine, v[0].topLine + 1);
    EXPECT_EQ(v[1].bandEntry, 1);
    EXPECT_EQ(v[2].command, 2);  // PALETTE CHANGE, the view otherwise as it was
    EXPECT_FALSE(v[2].newText);
    EXPECT_TRUE(!v[3].menu && v[3].newText);
    EXPECT_EQ(v[3].topLine, 0);
    EXPECT_FALSE(v[3].title.empty());
    EXPECT_TRUE(v[4].menu && v[4].newText);
    EXPECT_EQ(v[4].bandEntry, 1);  // back at the entry left
    for (const auto& kept : v) EXPECT_EQ(kept.command == -1, &kept != &v[2]);
}

std::vector<std::string> fileLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A menu entry's label by the issue format's own rule: its parts between TABs, joined.
std::string entryLabel(const std::string& line) {
    std::string label, part;
    std::istringstream parts(line);
    while (std::getline(parts, part, '\t'))
        if (!part.empty()) label += (label.empty() ? "" : ", ") + part;
    return label;
}

TEST(ReplaySpeech, ASessionThroughTheMenuAndAnArticleIsSaidInOrder) {
    // The built-in issue's own files: the second entry, its article's first line.
    std::vector<std::string> entries;
    for (const std::string& line : fileLines(DATA_DIR "/menu.txt"))
        if (!line.empty() && line[0] != '\t') entries.push_back(entryLabel(line));
    std::vector<std::string> names;
    for (const std::string& line : fileLines(DATA_DIR "/directory.txt"))
        if (!line.empty() && line[0] != ';') names.push_back(line);
    ASSERT_EQ(entries.size(), 17u);
    std::string firstLine;
    for (const std::string& line : fileLines(DATA_DIR "/articles/" + names[1]))
        if (firstLine.empty() && line.find_first_not_of(" \t") != std::string::npos)
            firstLine = line.substr(line.find_first_not_of(" \t"));

    ScratchFolder folder;
    prepareIssueFolder();
    replay::Options options;
    options.speechPath = "speech.txt";
    const std::string script =
        "1000 press Down\n1040 release Down\n1500 press Return\n1540 release Return\n"
        "2400 press F3\n2440 release F3\n3000 press Escape\n3040 release Escape\n3500 close\n";
    EXPECT_EQ(replay::run(replay::parseScript(script), options), 0);
    const auto said = fileLines("speech.txt");
    ASSERT_GE(said.size(), 8u);
    const std::vector<std::string> opening = {"16 Menu", "16 " + entries[0] + ", 1 of 17",
                                              "1166 " + entries[1] + ", 2 of 17", "1516 " + entries[1],
                                              "1516 " + firstLine};
    EXPECT_EQ(std::vector<std::string>(said.begin(), said.begin() + 5), opening);
    const std::vector<std::string> ending = {"2440 PALETTE CHANGE", "3050 Menu", "3050 " + entries[1] + ", 2 of 17"};
    EXPECT_EQ(std::vector<std::string>(said.end() - 3, said.end()), ending);
    for (auto line = said.begin() + 5; line != said.end() - 3; ++line) EXPECT_EQ(line->rfind("1516 ", 0), 0u) << *line;
}

TEST(ReplaySpeech, ASpeechFileThatCannotBeWrittenFailsTheRunBeforeTheViewerStarts) {
    ScratchFolder folder;
    prepareIssueFolder();
    replay::Options options;
    options.speechPath = "no/such/folder/speech.txt";
    EXPECT_EQ(replay::run(replay::parseScript("100 close"), options), replay::FileFailedExitCode);
}

}  // namespace
