// Issue folders at run time: the same rules as the build's, an exported issue that shows exactly as the
// built-in one, changed articles and menus on screen, broken folders with their messages and exit codes,
// the watch that keeps the reader's place, and the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "content/builtin_issue.h"
#include "content/issue_reader.h"
#include "content/picture_writer.h"
#include "core/issue_folder.h"
#include "core/issue_reload.h"
#include "devices/vga.h"
#include "hosts/cp437.h"
#include "hosts/media/png_reader.h"
#include "hosts/media/png_writer.h"
#include "png_fixture.h"
#include "replay.h"
#include "state/viewer_state.h"
#include "tools/content_compiler/source_writer.h"
#include "viewer_machine.h"
#include "window_oracle.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Issue folders are written out, altered and read back, then shown either by a viewer inside the
// test process or by the real program as a child process. exported() gives the starting folder,
// small helpers edit its files, and tables of such edits drive the parameterized tests. In-process
// tests first lay out timed keys, edits and captures, then call run(), and compare the captured
// frames with another run or with a screen computed from the text. Tests of a live reload start
// the watch before run() and stop it afterwards.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The lines as the viewer counts and shows them.
std::vector<std::string> shownLines(const std::string& text) {
    return splitLines(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The lines of a file as an editor sees them, without their line ends.
std::vector<std::string> fileLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        // With no further line feed, find gives npos and min turns it into the text's size, so an
        // unended last line is kept. "a\r\nb" gives "a" from 0 to 2 and "b" from 3 to 4; a text
        // that ends in a line feed adds no empty line after it.
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        // One CR at most is taken off, so the result is the same for LF and CR LF files. A caller
        // that writes the lines back has to choose the line end itself.
        if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
        start = end + 1;
    }
    return lines;
}

// The last line gets its CR LF too. With fileLines this makes a round trip for a CR LF file: split
// it, change a line by index, join it again.
std::string crlfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// An article of `count` numbered lines.
std::string numberedArticle(int count, const std::string& words) {
    // The numbers make neighbouring lines differ, so a window that is off by one line cannot pass
    // for the right one. The text ends with CR LF, and the viewer counts the empty line after it:
    // 40 numbered lines are 41 lines in the tests' expectations.
    std::vector<std::string> text;
    for (int i = 1; i <= count; ++i) text.push_back("Line " + std::to_string(i) + ": " + words);
    return crlfText(text);
}

// The built-in issue written out into a folder of the current one, with the tunes (put here first).
fs::path exported(const std::string& name = "issue") {
    prepareIssueFolder();
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_EQ(core::exportIssue(std::nullopt, name), 0);
    return name;
}

// The file of the article the menu's first position opens.
std::string firstArticleFile() {
    // The table gives an index into the article directory, so the file name follows the built-in
    // menu and need not be changed here when the menu's first entry moves to another article.
    const uint16_t article = builtin::menuLineTable[0];
    EXPECT_NE(article, content::NoArticle);
    return "articles/" + std::string(builtin::articleDirectory[article].name.data());
}

TEST(IssueRules, TheBuildAndTheViewerReadTheSameFolderAlike) {
    const content::IssueReading reading = content::readIssue(DATA_DIR);
    // Comparing with an empty vector, instead of asking empty(), makes a failure print the
    // problems themselves.
    ASSERT_EQ(reading.problems, std::vector<std::string>{});
    EXPECT_TRUE(reading.issue == content::builtinIssue());
    // The sources are generated again from the folder and compared byte for byte with those of the
    // build. Stale generated files fail here, and so does a writer whose output differs from one
    // run to the next.
    const content_compiler::GeneratedSources sources = content_compiler::writeSources(reading.issue);
    EXPECT_EQ(sources.header, readFile(fs::path(GENERATED_DIR) / "builtin_content.h"));
    EXPECT_EQ(sources.source, readFile(fs::path(GENERATED_DIR) / "builtin_content.cpp"));
    EXPECT_EQ(sources.textModeFont, readFile(fs::path(GENERATED_DIR) / "textmode_font.cpp"));
}

TEST(IssueFolder, AnExportedIssueReadsBackAsTheBuiltInOne) {
    ScratchFolder folder;
    prepareIssueFolder();
    const fs::path issue = exported();
    const content::IssueReading reading = content::readIssue(issue);
    ASSERT_EQ(reading.problems, std::vector<std::string>{});
    EXPECT_TRUE(reading.issue == content::builtinIssue());
    for (const char* tune : {"derelch!.s3m", "i!hate!u.mod", "tilbury2.mod"}) {
        EXPECT_EQ(readFile(issue / tune), readFile(tune)) << tune;
    }
    // The second export meets the folder the first one filled. It must refuse with exit code 1 and
    // its message, which goes to standard error and so is captured around the call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(core::exportIssue(std::nullopt, issue), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "issue: not empty, so not written into\n");

    // The article is changed before the folder is exported in its turn. The copy can then match
    // only if its text was taken from the given folder and not from the built-in issue.
    writeFile(issue / "articles/vote.doc", numberedArticle(30, "a vote of my own"));
    ASSERT_EQ(core::exportIssue(issue, "copy"), 0);
    for (const fs::path file : {"articles/vote.doc", "menu.txt", "derelch!.s3m"}) {
        EXPECT_EQ(readFile("copy" / file), readFile(issue / file)) << file;
    }
}

// A walk through the issue: menu, an article, a page on, the next palette, back to the menu.
void walk(ViewerMachine& viewer) {
    // These calls lay out the session, and the caller's run() plays it. Both viewers of a
    // comparison get the same times in milliseconds, so captures of the same name show the same
    // moment of the walk.
    viewer.withoutMouse();
    viewer.capture(500, "menu");
    viewer.script("600 press Return\n650 release Return");
    viewer.capture(800, "article");
    viewer.script("900 press PageDown\n950 release PageDown\n1000 press F3\n1050 release F3");
    viewer.capture(1200, "page");
    viewer.script("1300 press Escape\n1350 release Escape\n1400 press Down\n1700 release Down");
    viewer.capture(1800, "menu-down");
    viewer.script("2000 close");
}

// The exported issue as a modern editor saves it: UTF-8, the menu and the palettes with a byte-order mark.
void savedAsUtf8(const fs::path& issue) {
    const std::string mark = "\xEF\xBB\xBF";
    const auto asUtf8 = [](const std::string& text) {
        return hosts::utf8FromCp437Text({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    };
    // The articles are converted without a byte-order mark, while the menu below gets one, so both
    // forms of UTF-8 file are read. The palettes file gets the mark in front of its unchanged
    // bytes.
    for (const auto& file : fs::directory_iterator(issue / "articles")) writeFile(file, asUtf8(readFile(file)));
    writeFile(issue / "menu.txt", mark + asUtf8(readFile(issue / "menu.txt")));
    writeFile(issue / "palettes.txt", mark + readFile(issue / "palettes.txt"));
}

// The picture as an image program may save it again: 8-bit indices, a palette of 256 entries in the
// other order, the same look.
void pictureSavedAgain(const fs::path& issue) {
    const std::string file = readFile(issue / "background.png");
    const hosts::IndexedPng picture = hosts::decodeIndexedPng(std::vector<uint8_t>(file.begin(), file.end()), 640, 480);
    ASSERT_EQ(picture.outcome, hosts::IndexedPng::Outcome::Decoded);
    hosts::PngImage image;
    image.width = 640;
    image.height = 480;
    image.colours = hosts::PngImage::Colours::Indexed;
    // The filler colour takes the 240 entries that no pixel uses; the sixteen real colours then
    // overwrite entries 240 to 255.
    image.palette.assign(256, {1, 2, 3});
    for (size_t entry = 0; entry < 16; ++entry) {
        // Entry 0 moves to 255 and entry 15 to 240. The samples below are turned round in the same
        // way, so a pixel of index 3 becomes 252 and still finds its own colour. Changing one of
        // the two mappings alone would change the picture.
        image.palette[255 - entry] = {picture.palette[entry * 3], picture.palette[entry * 3 + 1],
                                      picture.palette[entry * 3 + 2]};
    }
    for (uint8_t index : picture.indices) image.samples.push_back(static_cast<uint8_t>(255 - index));
    const std::vector<uint8_t> saved = hosts::encodePng(image);
    writeFile(issue / "background.png", std::string(saved.begin(), saved.end()));
}

// The initial palette taken from the picture's own colours.
void initialFromThePicture(const fs::path& issue) {
    std::string text;
    // The match is at the line's start and includes the space, so a comment that mentions the word
    // stays as it is. The lines are joined with plain LF, which the reader has to take for this
    // file.
    for (const std::string& line : fileLines(readFile(issue / "palettes.txt")))
        text += (line.rfind("initial ", 0) == 0 ? "initial from background.png" : line) + "\n";
    writeFile(issue / "palettes.txt", text);
}

struct IssueCopy {
    // The name becomes part of the test's name, so it must be unique in its table and hold just
    // letters, digits and underscores, as GoogleTest demands.
    std::string name;
    std::function<void(const fs::path& issue)> change;
};

// GoogleTest prints a parameter through this operator. Without it a failure would show the bytes
// of the struct instead of the name.
std::ostream& operator<<(std::ostream& out, const IssueCopy& copy) { return out << copy.name; }

class ExportedIssueCopy : public testing::TestWithParam<IssueCopy> {};

TEST_P(ExportedIssueCopy, ShowsTheSamePixelsAsTheBuiltInIssue) {
    const std::vector<std::string> shots = {"menu", "article", "page", "menu-down"};
    std::vector<hosts::Frame> builtIn;
    {
        // The built-in run has a scope of its own, so its viewer is gone before the next one is
        // made. The frames are therefore put into a vector that outlives it.
        ViewerMachine viewer;
        walk(viewer);
        ASSERT_EQ(viewer.run(), 0);
        for (const std::string& shot : shots) builtIn.push_back(viewer.frame(shot));
    }
    ViewerMachine viewer;
    const fs::path issue = exported();
    GetParam().change(issue);
    const content::IssueReading reading = content::readIssue(issue);
    ASSERT_EQ(reading.problems, std::vector<std::string>{});
    // The issue is compared as data before it is shown. A failure here points at the reading of
    // the folder, and a difference in the pixels alone points at the showing.
    EXPECT_TRUE(reading.issue == content::builtinIssue());
    viewer.showIssue(issue);
    walk(viewer);
    ASSERT_EQ(viewer.run(), 0);
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(viewer.frame(shots[i]).pixels, builtIn[i].pixels) << shots[i];
}

// The first row changes nothing and is the baseline: if it fails too, the fault lies in the export
// or the reading and not in the way a file was saved again.
const IssueCopy IssueCopies[] = {
    {"AsExported", [](const fs::path&) {}},
    {"SavedAsUtf8", savedAsUtf8},
    {"PictureSavedAgain", pictureSavedAgain},
    {"InitialFromThePicture", initialFromThePicture},
};
INSTANTIATE_TEST_SUITE_P(Copies, ExportedIssueCopy, testing::ValuesIn(IssueCopies),
                         [](const auto& test) { return test.param.name; });

TEST(IssueFolder, AChangedArticleAndAChangedMenuShowUp) {
    ViewerMachine viewer;
    const fs::path issue = exported();
    const std::string article = numberedArticle(40, "a changed article\tand a tab");
    writeFile(issue / firstArticleFile(), article);
    std::vector<std::string> menu = fileLines(readFile(issue / "menu.txt"));
    menu[11] = "A changed entry\t\tby someone new";
    writeFile(issue / "menu.txt", crlfText(menu));

    viewer.showIssue(issue);
    viewer.withoutMouse();
    viewer.capture(500, "menu");
    viewer.script("600 press Return\n650 release Return");
    viewer.capture(800, "article");
    viewer.script("1000 close");
    ASSERT_EQ(viewer.run(), 0);
    // The expected screens are worked out from the changed text, not from a second viewer. The
    // menu's line count comes from the split text, and the article's is 41 for its 40 numbered
    // lines.
    const auto shownMenu = shownLines(crlfText(menu));
    EXPECT_EQ(
        screenDifferences(viewer.frame("menu"),
                          expectedScreen(shownMenu, restingSlots(0, 0, static_cast<int>(shownMenu.size())), 0, true),
                          builtin::initialPalette),
        0);
    EXPECT_EQ(screenDifferences(viewer.frame("article"),
                                expectedScreen(shownLines(article), restingSlots(0, 0, 41), 0, false),
                                builtin::initialPalette),
              0);
}

TEST(IssueFolder, TheTunesComeFromTheFolder) {
    ViewerMachine viewer;
    const fs::path issue = exported();
    // With the tunes gone from the current folder, the issue's folder is the one place left for
    // the first two. The third is removed there as well, so the second press of F2 has nothing to
    // play and ends the run before the scripted close.
    for (const char* tune : {"derelch!.s3m", "i!hate!u.mod", "tilbury2.mod"}) fs::remove(tune);
    fs::remove(issue / "tilbury2.mod");
    viewer.showIssue(issue);
    // -1 is no index of a tune, so a callback that did not run shows up as a failure.
    int16_t tuneShown = -1;
    viewer.script("500 press F2\n550 release F2");
    viewer.at(650, [&] { tuneShown = viewerState.tuneIndex; });
    viewer.script("700 press F2\n750 release F2\n1000 close");
    EXPECT_EQ(viewer.run(), 1);  // the sound kit's error: the third tune is in neither folder
    EXPECT_EQ(tuneShown, 1);     // the first two played from the issue's folder
}

// A change that breaks a rule, the message it must give (after the folder's name), and the file's line.
struct BrokenFolder {
    std::string name;
    std::function<void(const fs::path& issue)> change;
    std::string message;
    bool asNobody = false;  // read without the administrator's right to read anything
};

std::ostream& operator<<(std::ostream& out, const BrokenFolder& folder) { return out << folder.name; }

// Line n (1-based) of the file replaced; every line ends with `end`.
void replaceLine(const fs::path& file, size_t line, const std::string& text, const std::string& end) {
    std::vector<std::string> all = fileLines(readFile(file));
    // at() throws if the file has fewer lines, where operator[] would write outside the vector.
    // The whole file is written again with `end`, so it has to be the line end that file uses: the
    // rows pass CR LF for the menu, the directory and the articles, and LF for the font and the
    // pointer.
    all.at(line - 1) = text;
    std::string joined;
    for (const std::string& each : all) joined += each + end;
    writeFile(file, joined);
}

// The menu with its last entry moved one line down, below the last line the band reaches.
void lastEntryBeyondTheBand(const fs::path& issue) {
    std::vector<std::string> menu = fileLines(readFile(issue / "menu.txt"));
    // The search goes up from the end past empty lines and past lines that start with a TAB, which
    // are not entries, and stops at the last entry.
    size_t last = menu.size() - 1;
    while (menu[last].empty() || menu[last][0] == '\t') --last;
    ASSERT_TRUE(menu[last + 1].empty());
    std::swap(menu[last], menu[last + 1]);
    writeFile(issue / "menu.txt", crlfText(menu));
}

// The size and format are set and the rest keeps the fixture's defaults, so the row that uses it
// differs from a good picture in the property it tests, not in being a damaged file.
std::string pictureOf(png_uint_32 width, png_uint_32 height, int colourType, int bitDepth) {
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = colourType;
    picture.bitDepth = bitDepth;
    return encodePng(picture);
}

// Each row starts from a fresh export and gives the complete output expected, so a second message
// that follows from the same change fails the test. Where a change leads to two messages, both are
// listed in the order printed.
const BrokenFolder BrokenFolders[] = {
    {"MissingFile", [](const fs::path& d) { fs::remove(d / "pointer.txt"); }, "/pointer.txt: does not exist"},
    {"ExtraArticle",
     [](const fs::path& d) {
         writeFile(d / "articles/extra.doc", numberedArticle(30, "x"));
         // These three names stand beside the unlisted article but do not appear in the message,
         // so files that editors leave behind must be passed over without a word.
         for (const char* editorsOwn : {".help.doc.swp", "help.doc~", "#help.doc#"})
             writeFile(d / "articles" / editorsOwn, "");
     },
     "/articles/extra.doc: not listed in directory.txt"},
    {"ArticleTooLong",
     [](const fs::path& d) {
         writeFile(d / "articles/vote.doc", crlfText(std::vector<std::string>(24)) + std::string(9950, 'a') + "\r\n");
     },
     "/articles/vote.doc: 10000 bytes, more than 9999"},
    {"LoneLineFeed",
     [](const fs::path& d) {
         writeFile(d / "articles/vote.doc", numberedArticle(5, "x") + "six\n" + numberedArticle(30, "y"));
     },
     "/articles/vote.doc:6: line not ended by CR LF"},
    {"ByteFF", [](const fs::path& d) { replaceLine(d / "menu.txt", 3, "\xFF", "\r\n"); }, "/menu.txt:3: byte 0xFF"},
    {"MenuEntryOutOfTheBandsReach", lastEntryBeyondTheBand,
     "/menu.txt:57: entry does not reach the band (last reachable line is 56)"},
    {"PictureOfTheWrongSize",
     [](const fs::path& d) { writeFile(d / "background.png", pictureOf(320, 200, PNG_COLOR_TYPE_PALETTE, 4)); },
     "/background.png: 320 x 200, must be 640 x 480"},
    {"PictureNotIndexed",
     [](const fs::path& d) { writeFile(d / "background.png", pictureOf(640, 480, PNG_COLOR_TYPE_RGB, 8)); },
     "/background.png: not a palette-indexed PNG"},
    {"GlyphRowOfTheWrongWidth", [](const fs::path& d) { replaceLine(d / "font.txt", 20, "#########", "\n"); },
     "/font.txt:20: row must be 8 characters of '#' or '.'"},
    {"UnreadableFile", [](const fs::path& d) { fs::permissions(d / "palettes.txt", fs::perms::none); },
     "/palettes.txt: cannot be read (permission denied)", true},
    {"NulInAName",
     [](const fs::path& d) { replaceLine(d / "directory.txt", 3, std::string("ed\0ito.doc", 10), "\r\n"); },
     "/directory.txt:3: \"ed\\x00ito.doc\" is not a lower-case 8.3 name"},
    {"DirectoryOf200000Names",
     [](const fs::path& d) {
         std::string names = readFile(d / "directory.txt");
         for (int i = 0; i < 200000; ++i) names.append("n").append(std::to_string(i)).append(".doc\r\n");
         writeFile(d / "directory.txt", names);
     },
     "/directory.txt:20: an article more than the issue's 17 (the last to keep is on line 19)"},
    {"CharacterCodePage437Lacks",
     [](const fs::path& d) {
         // The euro sign follows the four characters "The ", hence column 5. The accented letters
         // later in the line are valid UTF-8 and exist in code page 437, so they must not be
         // reported.
         replaceLine(d / "articles/vote.doc", 4, "The \xE2\x82\xAC charts, \xC3\xA9t\xC3\xA9", "\r\n");
     },
     "/articles/vote.doc:4:5: U+20AC is not a character of code page 437"},
    {"BrokenUtf8AfterAByteOrderMark",
     [](const fs::path& d) {
         writeFile(d / "articles/vote.doc",
                   "\xEF\xBB\xBF" + numberedArticle(2, "x") + "\xC3(\r\n" + numberedArticle(30, "y"));
     },
     "/articles/vote.doc:3:1: byte 0xC3 is not UTF-8"},
    {"EveryBadRowOfAFile",
     [](const fs::path& d) {
         // The first row is too short. The second has the right length of 16 but an 'X' among its
         // letters, so both halves of the rule are tested, and reading must go on after the first
         // bad row to find the other.
         replaceLine(d / "pointer.txt", 3, "KK", "\n");
         replaceLine(d / "pointer.txt", 9, "KWWWWKKKKX......", "\n");
     },
     "/pointer.txt:3: row must be 16 characters of 'K', 'W' or '.'\n"
     "/pointer.txt:9: row must be 16 characters of 'K', 'W' or '.'"},
    {"HeadingsSavedWithSpacesForTabs",
     [](const fs::path& d) {
         std::vector<std::string> menu = fileLines(readFile(d / "menu.txt"));
         menu[9] = "        " + menu[9].substr(1);  // "\t=== This issue ===" as an editor expanding TABs saves it
         writeFile(d / "menu.txt", crlfText(menu));
     },
     "/menu.txt:10: starts with spaces, so it is an entry (a heading starts with a TAB)\n"
     "/menu.txt:56: 18 entries, must be 17 (this is the first one more)"},
    {"PictureInOtherColours",
     [](const fs::path& d) {
         PngPicture picture;  // grey levels
         // One pixel differs from the rest, so the place in the message can be checked exactly.
         // The other pixels use colour 0, which is not reported.
         picture.pixel = [](png_uint_32 x, png_uint_32 y) { return x == 100 && y == 7 ? 3 : 0; };
         writeFile(d / "background.png", encodePng(picture));
     },
     "/background.png: colour 3 (12,12,12) at x 100, y 7 is not one of palettes.txt's initial colours"},
    {"SymbolicLinkLoop",
     [](const fs::path& d) {
         fs::remove(d / "menu.txt");
         // A relative target is looked up in the link's own folder, so this link leads to itself.
         fs::create_symlink("menu.txt", d / "menu.txt");
     },
     "/menu.txt: is a symbolic link loop"},
    {"SymbolicLinkToNothing",
     [](const fs::path& d) {
         fs::remove(d / "pointer.txt");
         // The target does not exist. The link itself does, and so the message must differ from
         // that of a missing file.
         fs::create_symlink("pointer.old", d / "pointer.txt");
     },
     "/pointer.txt: is a symbolic link to nothing"},
    {"FolderWhereAFileMustBe",
     [](const fs::path& d) {
         fs::remove(d / "font.txt");
         fs::create_directory(d / "font.txt");
     },
     "/font.txt: not a regular file"},
    {"FifoInTheFolder",
     [](const fs::path& d) {
         fs::remove(d / "articles/vote.doc");
         // No process writes to this FIFO, so a plain blocking open for reading would wait for
         // ever. The reader has to look at the kind of file first; a wait would be cut off by the
         // time limit in runDiskmag.
         ASSERT_EQ(::mkfifo((d / "articles/vote.doc").c_str(), 0644), 0);
     },
     "/articles/vote.doc: not a regular file"},
};

struct ProgramRun {
    int exitCode;
    std::string output;  // standard output and standard error
};

// The viewer program itself, stopped after 20 seconds should it ever wait.
ProgramRun runDiskmag(const std::string& arguments, bool asNobody = false) {
    // The numeric ids need no entry in the user database, and clearing the groups keeps root's
    // group rights from letting the file be read after all.
    const std::string user = asNobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // The shell applies redirections from left to right. With 2>&1 ahead of the arguments,
    // standard error is tied to the pipe first, so a row's own ">/dev/full" takes away standard
    // output alone and the error message is still read here. The arguments are shell text: ''
    // passes an empty word, and a folder name with spaces would need quotes.
    const std::string command =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 " + user + DISKMAG_BINARY " 2>&1 " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char block[4096];
    // The output is read to its end before pclose, because a program that fills the pipe would
    // otherwise wait for a reader.
    for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) output.append(block, got);
    const int status = ::pclose(pipe);
    // A shell ended by a signal gives -1, which no expected exit code equals. When the time limit
    // strikes, timeout itself exits with 124, so a hang fails on its exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class BrokenIssueFolder : public testing::TestWithParam<BrokenFolder> {};

TEST_P(BrokenIssueFolder, IsRefusedWithItsMessageBeforeAnythingOpens) {
    ScratchFolder folder;
    // The full path is used, so the messages must repeat the folder's name as it was given on the
    // command line, not a shortened one.
    const fs::path issue = fs::current_path() / "issue";
    exported(issue.string());
    GetParam().change(issue);
    const bool asNobody = GetParam().asNobody && ::geteuid() == 0;  // others cannot read it anyway
    // The other user must be able to pass through the scratch folder to the issue. Otherwise the
    // refusal would be about the folder and not about the file that the row made unreadable.
    if (asNobody) fs::permissions(folder.path(), fs::perms::all);
    std::string message;  // each line after the folder's name
    // A row's message may have several lines, and the folder's name goes in front of each:
    // "/font.txt: not a regular file" becomes the issue's path followed by that text.
    for (const std::string& line : fileLines(GetParam().message)) message += issue.string() + line + "\n";
    // Both commands must print the same text but end differently: --check gives 1, its answer for
    // a bad folder, and --issue gives 2.
    const ProgramRun check = runDiskmag("--check " + issue.string(), asNobody);
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.output, message);
    const ProgramRun show = runDiskmag("--issue " + issue.string(), asNobody);
    EXPECT_EQ(show.exitCode, 2);
    EXPECT_EQ(show.output, message);
}

INSTANTIATE_TEST_SUITE_P(Folders, BrokenIssueFolder, testing::ValuesIn(BrokenFolders),
                         [](const auto& test) { return test.param.name; });

// A maker's folder given to the real program: the change, the command, all it prints, its exit code. The
// folder is "issue" in the current folder, which holds the tunes too.
struct FolderAnswer {
    std::string name;
    std::function<void(const fs::path& issue)> change;
    std::string arguments;
    std::string output;
    int exitCode;
};

std::ostream& operator<<(std::ostream& out, const FolderAnswer& answer) { return out << answer.name; }

// Stands for the summary line of the changed folder, which AGoodFolderIsSummedUp checks on its own.
std::string summary() { return "SUMMARY\n"; }

const FolderAnswer FolderAnswers[] = {
    {"Exported", [](const fs::path&) {}, "--check issue", summary(), 0},
    {"TuneMissing", [](const fs::path& d) { fs::remove(d / "tilbury2.mod"); }, "--check issue",
     "issue/tilbury2.mod: File does not exist\n", 1},
    {"TuneOfTheWrongFormat",
     [](const fs::path& d) {
         // The content is a MOD under the name of an S3M, so the check must judge the bytes and
         // not the name. The option is needed because copy_file fails when the target exists.
         fs::copy_file(d / "i!hate!u.mod", d / "derelch!.s3m", fs::copy_options::overwrite_existing);
     },
     "--check issue", "issue/derelch!.s3m: Invalid module file\n", 1},
    {"TuneCutShort",
     [](const fs::path& d) { fs::resize_file(d / "i!hate!u.mod", fs::file_size(d / "i!hate!u.mod") / 2); },
     "--check issue", "issue/i!hate!u.mod: Unexpected end of file\n", 1},
    {"TuneInOtherLetterCase", [](const fs::path& d) { fs::rename(d / "tilbury2.mod", d / "TILBURY2.MOD"); },
     "--check issue", summary(), 0},
    {"EditorsOwnFiles",
     [](const fs::path& d) {
         // None of these may be reported, not even those in the articles folder. An unlisted name
         // ending in .doc is treated otherwise, as the ExtraArticle row shows.
         for (const char* own : {"articles/vote.bak", "articles/vote.doc~", "articles/readme.txt",
                                 "articles/.vote.doc.swp", "readme.txt", "menu.txt~"})
             writeFile(d / own, "notes");
     },
     "--check issue", summary(), 0},
    {"PaletteValuesWithSpaces",
     [](const fs::path& d) {
         std::string text = readFile(d / "palettes.txt");
         const size_t at = text.find("initial 0,0,0 21,14,21");
         // 22 is the length of the text searched for: 8 for "initial ", 5 for "0,0,0", a space and
         // 8 for "21,14,21". If the file no longer holds that text, replace throws and the test
         // fails instead of checking an unchanged folder.
         text.replace(at, 22, "initial 0, 0, 0   21 ,14, 21");
         writeFile(d / "palettes.txt", text);
     },
     "--check issue", summary(), 0},
    {"LineLongerThanTheWindow",
     [](const fs::path& d) { replaceLine(d / "articles/vote.doc", 4, "\t" + std::string(63, 'a') + " cut", "\r\n"); },
     "--check issue",
     "issue/articles/vote.doc:4:71: warning: 75 columns, the window shows 70 (the rest is cut off)\n" + summary(), 0},
    {"CharacterTheFontDrawsEmpty",
     [](const fs::path& d) { replaceLine(d / "articles/vote.doc", 5, "Fill in [the] form", "\r\n"); }, "--check issue",
     "issue/articles/vote.doc:5:9: warning: character 0x5B '[' is drawn as nothing by font.txt\n" + summary(), 0},
    {"PictureBomb", [](const fs::path& d) { writeFile(d / "background.png", pictureBomb(10)); }, "--check issue",
     summary(), 0},
    {"NoFolder", [](const fs::path&) {}, "--check elsewhere", "elsewhere: does not exist\n", 1},
    {"AFileForTheFolder", [](const fs::path&) {}, "--check issue/menu.txt", "issue/menu.txt: not a folder\n", 1},
    {"ExportIntoAFolderInUse", [](const fs::path&) {}, "--export issue", "issue: not empty, so not written into\n", 1},
    {"ExportWithAnEmptyName", [](const fs::path&) {}, "--export ''",
     "diskmag: --export: an empty folder name\nTry 'diskmag --help' for more information.\n", 2},
    {"CheckWithAnEmptyName", [](const fs::path&) {}, "--check ''",
     "diskmag: --check: an empty folder name\nTry 'diskmag --help' for more information.\n", 2},
    {"IssueWithAnEmptyName", [](const fs::path&) {}, "--issue ''",
     "diskmag: --issue: an empty folder name\nTry 'diskmag --help' for more information.\n", 2},
    {"ScaleNotAPlainNumber", [](const fs::path&) {}, "--scale +2",
     "diskmag: --scale: Value +2 is not a whole number\nTry 'diskmag --help' for more information.\n", 2},
    {"CheckWithNowhereToWrite", [](const fs::path&) {}, "--check issue >/dev/full",
     "diskmag: the output cannot be written: No space left on device\n", 1},
    {"HelpWithNowhereToWrite", [](const fs::path&) {}, "--help >/dev/full",
     "diskmag: the output cannot be written: No space left on device\n", 1},
    {"VersionWithNowhereToWrite", [](const fs::path&) {}, "--version >/dev/full",
     "diskmag: the output cannot be written: No space left on device\n", 1},
};

class MakersFolder : public testing::TestWithParam<FolderAnswer> {};

TEST_P(MakersFolder, GetsItsExactAnswer) {
    ScratchFolder folder;
    GetParam().change(exported());
    const ProgramRun run = runDiskmag(GetParam().arguments);
    std::string output = GetParam().output;
    // The placeholder is swapped for a summary computed from the folder as the row changed it;
    // warnings in front of it stay. Rows without the placeholder skip this, so a folder that is
    // missing or was not accepted is not read here.
    if (const size_t at = output.find(summary()); at != std::string::npos) {
        const content::IssueReading reading = content::readIssue("issue");
        output.replace(at, summary().size(), "issue: " + content::issueSummary(reading.issue) + "\n");
    }
    EXPECT_EQ(run.output, output);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Answers, MakersFolder, testing::ValuesIn(FolderAnswers),
                         [](const auto& test) { return test.param.name; });

// The names in the folder, hidden ones too.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives the names in no particular order, so they are sorted to be
    // comparable with a list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(IssueFolder, AnExportAlwaysHoldsTheTunesOrIsNotMadeAtAll) {
    ScratchFolder folder;
    // An installation of the program: the tunes in share/diskmag beside its bin folder.
    fs::create_directories("installed/bin");
    fs::create_directories("installed/share/diskmag");
    // The program is copied so that it runs from a bin folder with share/diskmag beside it. The
    // binary in the build folder serves as the one without an installation.
    fs::copy_file(DISKMAG_BINARY, "installed/bin/diskmag");
    prepareIssueFolder();
    const std::vector<std::string> tuneNames = {"derelch!.s3m", "i!hate!u.mod", "tilbury2.mod"};
    // The tunes are moved, not copied, and the current folder becomes the empty "work". What an
    // export finds can then come from the installation alone.
    for (const std::string& tune : tuneNames) fs::rename(tune, "installed/share/diskmag/" + tune);
    fs::create_directory("work");
    fs::current_path("work");

    // The build's program has no installation beside it: without tunes here, no folder is made.
    const ProgramRun nowhere = runDiskmag("--export first");
    EXPECT_EQ(nowhere.exitCode, 1);
    // The start of the message is compared because its end names a place that depends on where the
    // program was built.
    EXPECT_EQ(nowhere.output.rfind("first/derelch!.s3m: not found in the current folder nor in ", 0), 0u)
        << nowhere.output;
    EXPECT_EQ(namesIn("."), std::vector<std::string>{});  // neither the folder nor its temporary one

    // The path has to be absolute, since the current folder is now "work" and no longer the one
    // that holds "installed".
    const std::string program = (folder.path() / "installed/bin/diskmag").string();
    ASSERT_EQ(std::system((program + " --export second").c_str()), 0);
    for (const std::string& tune : tuneNames)
        EXPECT_EQ(readFile("second/" + tune), readFile(folder.path() / "installed/share/diskmag" / tune)) << tune;
    // The check is made with the program that has no installation, so the exported folder must be
    // complete in itself, tunes included.
    EXPECT_EQ(runDiskmag("--check second").output, "second: " + content::issueSummary(content::builtinIssue()) + "\n");
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"second"});

    // An empty folder of that name is taken; the one the export fills is its own, renamed into place whole.
    fs::create_directory("third");
    ASSERT_EQ(std::system((program + " --export third").c_str()), 0);
    // The folder that was empty before must end with the same names as one that did not exist, and
    // the next line shows that no temporary folder stays beside it.
    EXPECT_EQ(namesIn("third"), namesIn("second"));
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"second", "third"}));
}

// The comments that explain data/'s files stay in the exported ones, and each opens with its rules (the
// picture in a comment of its own PNG).
TEST(IssueFolder, AnExportKeepsTheCommentsThatExplainTheFiles) {
    ScratchFolder folder;
    const fs::path issue = exported();
    const auto opening = [](const std::string& text) {
        std::string comments;
        for (const std::string& line : fileLines(text)) {
            // The block ends at the first line that is empty or does not start with ';', so a
            // comment further down in the file does not count as part of the opening.
            if (line.empty() || line[0] != ';') break;
            comments += line + "\n";
        }
        return comments;
    };
    // These three must carry over the whole opening comment of the data files. The directory and
    // the palettes are searched for key phrases instead, so the rest of their wording may differ.
    for (const char* file : {"font.txt", "textfont.txt", "pointer.txt"}) {
        EXPECT_EQ(opening(readFile(issue / file)), opening(readFile(fs::path(DATA_DIR) / file))) << file;
    }
    EXPECT_NE(opening(readFile(issue / "directory.txt")).find("exactly 17 names"), std::string::npos);
    EXPECT_NE(opening(readFile(issue / "directory.txt")).find("lower-case 8.3"), std::string::npos);
    EXPECT_NE(opening(readFile(issue / "palettes.txt")).find("Colour 15 is the text's ink"), std::string::npos);
    EXPECT_NE(opening(readFile(issue / "palettes.txt")).find("initial from background.png"), std::string::npos);
    // The PNG is searched as raw bytes, so the comment must be stored as uncompressed text; a
    // compressed chunk would not be found.
    EXPECT_NE(readFile(issue / "background.png").find("The six buttons, y 446-473: MAIN x 62-104"), std::string::npos);
}

TEST(IssueFolder, EveryProblemIsTold) {
    ScratchFolder folder;
    const fs::path issue = exported();
    fs::remove(issue / "pointer.txt");
    replaceLine(issue / "font.txt", 20, "#", "\n");
    writeFile(issue / "articles/vote.doc", "short\r\n");
    // The faults are made in the order pointer, font, article but are expected as article, font,
    // pointer. The report thus has an order of its own, and one bad file must not keep the others
    // from being read.
    EXPECT_EQ(runDiskmag("--check issue").output,
              "issue/articles/vote.doc:1: 1 line, fewer than 23\n"
              "issue/font.txt:20: row must be 8 characters of '#' or '.'\n"
              "issue/pointer.txt: does not exist\n");
}

TEST(IssueFolder, TheReplayRunnerRefusesABrokenFolder) {
    ScratchFolder folder;
    const fs::path issue = exported();
    fs::remove(issue / "menu.txt");
    replay::Options options;
    // With a whole folder the script would close the viewer after 100 ms and give another code.
    // The 2 shows that the replay runner refuses as --issue does, and with the same message.
    options.issueDir = issue;
    testing::internal::CaptureStderr();
    EXPECT_EQ(replay::run(replay::parseScript("100 close"), options), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "issue/menu.txt: does not exist\n");
}

TEST(IssueFolder, AGoodFolderIsSummedUp) {
    ScratchFolder folder;
    exported();
    const uint32_t bytes = builtin::textStoreBytes - 1;  // without the end mark
    // The summary's line count is the number of line feeds in the whole text store, so the
    // expected figure follows the content when the articles change.
    const auto lineFeeds = std::count(builtin::textStore.begin(), builtin::textStore.end(), '\n');
    const ProgramRun check = runDiskmag("--check issue");
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.output,
              "issue: 17 articles, " + std::to_string(bytes) + " bytes, " + std::to_string(lineFeeds) + " lines\n");
}

TEST(IssueFolder, TheWatchKeepsThePlaceAndSurvivesABrokenSave) {
    ViewerMachine viewer;
    const fs::path issue = exported();
    const fs::path articleFile = issue / firstArticleFile();
    const std::string longer = numberedArticle(80, "the longer version");
    // The last top line is the line count less 24. The first version has 61 lines, so End leads to
    // 37. The longer one has 81 and allows up to 57, so 37 can stay. This one has 41 and ends at
    // 17, so the place must be pulled back.
    const std::string shorter = numberedArticle(40, "the shorter version");
    writeFile(articleFile, numberedArticle(60, "the first version"));
    const std::string menu = readFile(issue / "menu.txt");

    viewer.showIssue(issue);
    // The watch starts before run(), so the edits scheduled below are noticed while the viewer is
    // showing the folder.
    core::watchIssueFolder(issue);
    viewer.withoutMouse();
    viewer.script("500 press Return\n550 release Return\n700 press End\n750 release End");  // top line 37 of 61
    viewer.at(1000, [&] { writeFile(articleFile, longer); });
    viewer.capture(1100, "longer");
    // 0xFF is not allowed in the menu, so from here the folder as a whole is refused and the
    // viewer has to keep what it shows.
    viewer.at(1200, [&] { writeFile(issue / "menu.txt", "\xFF" + menu); });
    viewer.at(1300, [&] { writeFile(articleFile, shorter); });  // the menu is still broken
    viewer.capture(1400, "still-longer");
    // The menu is put right and the article is not touched again. The capture after it must show
    // the shorter version all the same, so the reload has to take in the article saved while the
    // folder was broken.
    viewer.at(1500, [&] { writeFile(issue / "menu.txt", menu); });
    viewer.capture(1600, "shorter");  // clamped to 17, the last top line of 41
    viewer.script("1700 press Escape\n1750 release Escape");
    int16_t menuTop = -1;
    int16_t movedTop = -1;
    viewer.at(1900, [&] {
        menuTop = viewerState.topLine;
        // A line is put in above the old first one. To keep the same text at the top of the
        // window, the top line must go from 0 to 1.
        writeFile(issue / "menu.txt", "\tA new heading\r\n" + menu);
    });
    viewer.at(2000, [&] { movedTop = viewerState.topLine; });
    viewer.script("2100 close");
    // The messages come out while the viewer runs, so the capture has to enclose run().
    testing::internal::CaptureStderr();
    EXPECT_EQ(viewer.run(), 0);
    const std::string problems = testing::internal::GetCapturedStderr();
    core::stopWatchingIssueFolder();

    EXPECT_EQ(
        screenDifferences(viewer.frame("longer"), expectedScreen(shownLines(longer), restingSlots(0, 37, 81), 0, false),
                          builtin::initialPalette),
        0);
    EXPECT_EQ(viewer.frame("still-longer").pixels, viewer.frame("longer").pixels);
    EXPECT_EQ(screenDifferences(viewer.frame("shorter"),
                                expectedScreen(shownLines(shorter), restingSlots(0, 17, 41), 0, false),
                                builtin::initialPalette),
              0);
    // The same message is expected twice: once for the save that broke the menu and once for the
    // article saved while it was broken. The save that mends the folder prints nothing.
    EXPECT_EQ(problems, "issue/menu.txt:1: byte 0xFF\nissue/menu.txt:1: byte 0xFF\n");
    EXPECT_EQ(menuTop, 0);
    EXPECT_EQ(movedTop, 1);
}

// The window rests once a reload's picture is shown, so the pointer must be in that picture: drawn at the
// next tick instead, it would be lost to a second reload before that tick.
TEST(IssueFolder, AReloadShowsThePointerInItsFirstPicture) {
    ViewerMachine viewer;
    const fs::path issue = exported();
    const std::string menu = readFile(issue / "menu.txt");

    viewer.showIssue(issue);
    core::watchIssueFolder(issue);
    viewer.script("300 move 400 300");
    viewer.capture(900, "before");
    // The menu is saved with the bytes it already had. The reload therefore has nothing new to
    // show, and a difference from the earlier picture can come only from the way the reload draws.
    viewer.at(1000, [&] { writeFile(issue / "menu.txt", menu); });
    // Twenty captures, 3 ms apart from 1001 to 1058, follow the reload closely. A single late look
    // would miss a picture in which the pointer was absent for a moment.
    for (int ms = 1001; ms < 1060; ms += 3) viewer.capture(ms, std::to_string(ms));
    viewer.script("1600 close");
    EXPECT_EQ(viewer.run(), 0);
    core::stopWatchingIssueFolder();

    for (int ms = 1001; ms < 1060; ms += 3)
        EXPECT_EQ(viewer.frame(std::to_string(ms)).pixels, viewer.frame("before").pixels) << ms;
}

TEST(IssueFolder, AChangeSavedDuringAScrollLeavesAWholeWindow) {
    ViewerMachine viewer;
    const fs::path issue = exported();
    const fs::path articleFile = issue / firstArticleFile();
    writeFile(articleFile, numberedArticle(100, "before"));
    const std::string after = numberedArticle(100, "after the save");

    viewer.showIssue(issue);
    core::watchIssueFolder(issue);
    viewer.withoutMouse();
    viewer.script("500 press Return\n550 release Return\n700 press Down\n1300 release Down");
    // Fourteen saves, from 800 to 1281 ms, fall within the time the key is held. The step of 37 ms
    // spreads them over different stages of the scroll. They write the same text, so the expected
    // end does not depend on which one came last.
    for (int ms = 800; ms < 1300; ms += 37) viewer.at(ms, [&] { writeFile(articleFile, after); });
    int16_t top = -1;
    uint32_t ringTop = 0;
    // Scrolling also moves the start of the ring, so both values are taken from the viewer's state
    // at the time of the capture. The expected screen needs them to know which line stands in
    // which slot.
    viewer.at(1500, [&] {
        top = viewerState.topLine;
        ringTop = viewerState.ringTop;
    });
    viewer.capture(1500, "after");
    viewer.script("1600 close");
    EXPECT_EQ(viewer.run(), 0);
    core::stopWatchingIssueFolder();
    // This proves that the held key did scroll. At the top of the article the comparison below
    // could pass without having tested a save during a scroll.
    EXPECT_GT(top, 10);
    EXPECT_EQ(screenDifferences(viewer.frame("after"),
                                expectedScreen(shownLines(after), restingSlots(ringTop, top, 101), ringTop, false),
                                builtin::initialPalette),
              0);
}

// The palettes file with one palette's colours all set to r,g,b.
void setPalette(const fs::path& file, const std::string& name, const std::string& colour) {
    std::string text;
    for (const std::string& line : fileLines(readFile(file))) {
        std::string replaced = name;
        for (int i = 0; i < 16; ++i) replaced += " " + colour;
        // The name is matched together with the space after it, so a palette whose name merely
        // begins in the same way is left alone. The other lines, comments included, are written
        // back unchanged.
        text += (line.rfind(name + " ", 0) == 0 ? replaced : line) + "\n";
    }
    writeFile(file, text);
}

TEST(IssueFolder, ThePaletteInForceTakesItsNewColours) {
    ViewerMachine viewer;
    const fs::path issue = exported();
    viewer.showIssue(issue);
    core::watchIssueFolder(issue);
    viewer.withoutMouse();
    const auto dac = [] {
        display::DacPalette p;
        // The 48 values are 16 colours of three parts: i / 3 picks the colour and i % 3 the part,
        // so value 47 is the last part of colour 15. Reading them from the device shows what is in
        // force, not what the issue holds.
        for (int i = 0; i < 48; ++i) p[i] = devices::vga().dacColour(i / 3)[i % 3];
        return p;
    };
    display::DacPalette initial{}, cycled{};
    // The picture's colours are those of the initial palette, so it is saved with the new ones too.
    viewer.at(500, [&] {
        display::DacPalette colours;
        // This gives 1, 2, 3 over and over, the same colours as the text "1,2,3" written to the
        // palettes file below. The two must agree, or the picture would be refused for its
        // colours.
        for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i % 3 + 1);
        const content::Bytes picture = content::encodeBackground(content::builtinIssue().backgroundPicture, colours);
        setPalette(issue / "palettes.txt", "initial", "1,2,3");
        writeFile(issue / "background.png", std::string(picture.begin(), picture.end()));
    });
    // The first palette is read before F3 switches to the next one. Each of the two edits is thus
    // made to the palette on show at the time and read 200 ms later.
    viewer.at(700, [&] { initial = dac(); });
    viewer.script("800 press F3\n850 release F3");  // paletteB
    viewer.at(1000, [&] { setPalette(issue / "palettes.txt", "paletteB", "4,5,6"); });
    viewer.at(1200, [&] { cycled = dac(); });
    viewer.script("1300 close");
    EXPECT_EQ(viewer.run(), 0);
    core::stopWatchingIssueFolder();
    for (size_t i = 0; i < 48; ++i) {
        // A colour's three parts are expected as 1, 2, 3 for the first edit and 4, 5, 6 for the
        // second. The parts differ, so swapped ones would be noticed.
        EXPECT_EQ(initial[i], i % 3 + 1) << i;
        EXPECT_EQ(cycled[i], i % 3 + 4) << i;
    }
}

TEST(CommandLine, HelpVersionAndOptionErrors) {
    const ProgramRun help = runDiskmag("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: diskmag [OPTIONS]"), std::string::npos);
    EXPECT_NE(help.output.find("--scale N"), std::string::npos);
    EXPECT_EQ(runDiskmag("--version").output, "diskmag " DISKMAG_VERSION "\n");
    // The folders named here are not made by the test, so the options must be judged before a
    // folder is opened; otherwise another message would come first.
    const std::pair<const char*, const char*> errors[] = {
        {"--bogus", "The following argument was not expected: --bogus"},
        {"here", "The following argument was not expected: here"},
        {"--scale 0", "--scale: Value 0 not in range 1 to 16"},
        {"--scale two", "--scale: Value two not in range 1 to 16"},
        {"--issue", "--issue: 1 required DIR missing"},
        {"--watch", "--watch requires --issue"},
        {"--check a --issue b", "--issue excludes --check"},
        {"--export a --fullscreen", "--export excludes --fullscreen"},
        {"--page a", "--page requires --publish"},
        {"--publish a --watch --issue b", "--publish excludes --watch"},
        {"--export a --publish b", "--export excludes --publish"},
    };
    for (const auto& [arguments, message] : errors) {
        const ProgramRun run = runDiskmag(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        // The whole output is compared: one line for the error, one that points to the help, and
        // nothing else.
        EXPECT_EQ(run.output, std::string("diskmag: ") + message + "\nTry 'diskmag --help' for more information.\n")
            << arguments;
    }
}

}  // namespace
