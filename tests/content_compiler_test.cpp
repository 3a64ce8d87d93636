#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/content_error.h"
#include "content/issue_reader.h"
#include "devices/scanout.h"
#include "png_fixture.h"
#include "tools/content_compiler/content_compiler.h"

namespace {

namespace fs = std::filesystem;
using Content = content::Issue;
using content::ContentError;
using testing_support::encodePng;
using testing_support::PngPicture;

const std::vector<std::string> ArticleNames = {
    "help.doc",     "edito.doc",    "ideas.doc",   "credits.doc", "graphics.doc", "media.doc",
    "nerds.doc",    "int_quor.doc", "3d.doc",      "mmc(3).doc",  "result.mm2",   "dremla.doc",
    "cpuspeed.doc", "tpreport.doc", "tp5_res.doc", "vote.doc",    "balls.doc"};

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// An article of exactly `bytes` bytes (at least 48): 23 empty lines, then one line of `fill`.
std::string article(size_t bytes, char fill = 'a') {
    return repeated("\r\n", 23) + std::string(bytes - 48, fill) + "\r\n";
}

std::string crlfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// 40 lines (41 counted): a heading, blank lines down to the band, entries 0-8 on lines 11-19, a
// heading on line 20, entries 9-16 on lines 21-28.
std::vector<std::string> menuLines() {
    std::vector<std::string> lines(40);
    lines[0] = "\tThe issue";
    for (int i = 0; i < 9; ++i) lines[static_cast<size_t>(11 + i)] = "  Entry " + std::to_string(i);
    lines[20] = "\tMore";
    for (int i = 9; i < 17; ++i) lines[static_cast<size_t>(12 + i)] = "  Entry " + std::to_string(i);
    return lines;
}

// Row r of glyph c has the bits (c + 17r) mod 256.
uint8_t glyphRow(int code, int row) { return static_cast<uint8_t>((code + 17 * row) & 0xFF); }

// Glyph c's header is on line 2 + 18c, its rows on the 16 lines after.
std::string fontText(int glyphs) {
    std::string text = "; test font\n";
    for (int code = 0; code < glyphs; ++code) {
        char header[24];
        std::snprintf(header, sizeof header, "glyph 0x%02X\n", code);
        text += header;
        for (int row = 0; row < 16; ++row) {
            for (int x = 0; x < 8; ++x) text += (glyphRow(code, row) & (0x80 >> x)) ? '#' : '.';
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

const std::string PaletteText =
    "; test palettes\n"
    "initial 0,0,0 21,14,21 11,5,11 18,11,18 14,8,14 24,17,24 27,20,27 31,23,31 35,28,35 39,32,39 43,36,43 "
    "47,41,47 51,45,51 55,51,55 59,57,59 63,63,63\n"
    "paletteA 0,0,0 20,13,20 11,6,11 17,10,17 14,8,14 24,17,24 27,20,27 31,23,31 35,28,35 39,32,39 43,36,43 "
    "47,41,47 51,45,51 55,51,55 59,57,59 63,63,63\n"
    "paletteB 0,0,0 13,13,20 5,5,8 10,10,17 6,6,12 17,17,24 20,20,27 23,23,31 28,28,35 32,32,39 36,36,43 "
    "41,41,47 45,45,51 51,51,55 57,57,59 63,63,63\n"
    "paletteC 0,0,0 13,20,20 3,8,8 12,17,17 6,6,12 17,24,24 20,27,27 23,31,31 28,35,35 32,39,39 36,43,43 "
    "41,47,47 45,51,51 51,55,55 57,59,59 63,63,63\n"
    "registers 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0\n";

const std::vector<std::string> PointerRows = {
    "K...............", "KK..............", "KWK.............", "KWWK............",
    "KWWWK...........", "KWWWWK..........", "KWWWWWK.........", "KWWWWWWK........",
    "KWWWWKKKK.......", "KWKKWK..........", "KK.KWK..........", "K...KWK.........",
    "....KWK.........", ".....KWK........", ".....KWK........", "......K........."};

std::string pointerText(const std::vector<std::string>& rows) {
    std::string text = "; test pointer\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// A test picture in the initial palette's colours, as an image program shows them.
PngPicture testPicture() {
    PngPicture picture;
    std::istringstream initial(PaletteText.substr(PaletteText.find("initial ") + 8));
    for (int colour = 0; colour < 16; ++colour) {
        int red = 0, green = 0, blue = 0;
        char comma = 0;
        initial >> red >> comma >> green >> comma >> blue;
        picture.colours.push_back({devices::dacTo8Bit(static_cast<uint8_t>(red)),
                                   devices::dacTo8Bit(static_cast<uint8_t>(green)),
                                   devices::dacTo8Bit(static_cast<uint8_t>(blue))});
    }
    return picture;
}

// The test picture: a few known pixels on colour 0.
int knownPixel(png_uint_32 x, png_uint_32 y) {
    if (x == 0 && y == 0) return 5;
    if (x == 9 && y == 1) return 15;
    if (x >= 8 && x < 16 && y == 2) return 1;
    if (x == 639 && y == 479) return 8;
    return 0;
}

// The files of a data folder, by path inside it.
using DataSet = std::map<std::string, std::string>;

DataSet validDataSet() {
    DataSet data;
    std::string directory = "; test issue\r\n";
    for (size_t i = 0; i < ArticleNames.size(); ++i) {
        directory += ArticleNames[i] + "\r\n";
        data["articles/" + ArticleNames[i]] = article(48 + i, static_cast<char>('a' + i));
    }
    data["directory.txt"] = directory;
    data["menu.txt"] = crlfLines(menuLines());
    data["font.txt"] = fontText(255);
    data["textfont.txt"] = fontText(256);
    data["palettes.txt"] = PaletteText;
    data["pointer.txt"] = pointerText(PointerRows);
    PngPicture picture = testPicture();
    picture.pixel = knownPixel;
    data["background.png"] = encodePng(picture);
    return data;
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "content_compiler_test_XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path writeDataSet(const TemporaryFolder& folder, const DataSet& data) {
    const fs::path dataDir = folder.path() / "data";
    fs::create_directories(dataDir / "articles");
    for (const auto& [path, bytes] : data) writeFile(dataDir / path, bytes);
    return dataDir;
}

// The problems found, one a line, or "accepted".
std::string outcome(const DataSet& data) {
    TemporaryFolder folder;
    const content::IssueReading reading = content::readIssue(writeDataSet(folder, data));
    std::string problems;
    for (const std::string& problem : reading.problems) problems += (problems.empty() ? "" : "\n") + problem;
    return problems.empty() ? "accepted" : problems;
}

Content readDataSet(const DataSet& data) {
    TemporaryFolder folder;
    content::IssueReading reading = content::readIssue(writeDataSet(folder, data));
    if (!reading.problems.empty()) throw std::runtime_error(reading.problems.front());
    return std::move(reading.issue);
}

void setDirectoryLine(DataSet& data, int line, const std::string& text) {
    std::vector<std::string> lines = {"; test issue"};
    lines.insert(lines.end(), ArticleNames.begin(), ArticleNames.end());
    lines[static_cast<size_t>(line - 1)] = text;
    data["directory.txt"] = crlfLines(lines);
}

void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("fixture has no \"" + from + "\"");
    text.replace(at, from.size(), to);
}

// Line n (1-based) of a file of LF lines.
size_t lineStart(const std::string& text, int line) {
    size_t at = 0;
    for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
    return at;
}

void replaceLine(std::string& text, int line, const std::string& replacement) {
    const size_t start = lineStart(text, line);
    text.replace(start, text.find('\n', start) - start, replacement);
}

void eraseLine(std::string& text, int line) {
    const size_t start = lineStart(text, line);
    text.erase(start, text.find('\n', start) - start + 1);
}

PngPicture pictureOf(png_uint_32 width, png_uint_32 height) {
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    return picture;
}

// A change to the valid data set, and the message it must give ("accepted" when none).
struct ContentCase {
    std::string name;
    std::function<void(DataSet&)> change;
    std::string message;
};

std::ostream& operator<<(std::ostream& out, const ContentCase& change) { return out << change.name; }

// Each table of changes is a suite of its own: those that break a rule, then those within the limits.
class ContentChange : public testing::TestWithParam<ContentCase> {};

TEST_P(ContentChange, GivesItsOutcome) {
    DataSet data = validDataSet();
    GetParam().change(data);
    EXPECT_EQ(outcome(data), GetParam().message);
}

const ContentCase DirectoryCases[] = {
    {"SixteenNames", [](DataSet& d) { replaceOnce(d["directory.txt"], "balls.doc\r\n", ""); },
     "directory.txt:17: 16 articles, must be 17 (this is the last)"},
    {"EighteenNames",
     [](DataSet& d) {
         d["directory.txt"] += "extra.doc\r\n";
         d["articles/extra.doc"] = article(100);
     },
     "directory.txt:19: an article more than the issue's 17 (the last to keep is on line 18)"},
    {"NameOverTwelveCharacters", [](DataSet& d) { setDirectoryLine(d, 2, "helpmeplease.doc"); },
     "directory.txt:2: \"helpmeplease.doc\" is longer than 12 characters"},
    {"UpperCaseName", [](DataSet& d) { setDirectoryLine(d, 3, "Edito.doc"); },
     "directory.txt:3: \"Edito.doc\" is not a lower-case 8.3 name"},
    {"BaseOverEightCharacters", [](DataSet& d) { setDirectoryLine(d, 4, "abcdefghi.do"); },
     "directory.txt:4: \"abcdefghi.do\" is not a lower-case 8.3 name"},
    {"ExtensionOverThreeCharacters", [](DataSet& d) { setDirectoryLine(d, 5, "cred.docx"); },
     "directory.txt:5: \"cred.docx\" is not a lower-case 8.3 name"},
    {"NameWithSpace", [](DataSet& d) { setDirectoryLine(d, 6, "gra phic.doc"); },
     "directory.txt:6: \"gra phic.doc\" is not a lower-case 8.3 name"},
    {"MissingArticle", [](DataSet& d) { d.erase("articles/media.doc"); },
     "directory.txt:7: articles/media.doc does not exist"},
    {"NameListedTwice", [](DataSet& d) { setDirectoryLine(d, 17, "help.doc"); },
     "directory.txt:17: \"help.doc\" is listed twice (first on line 2)"},
    {"DirectoryMissing", [](DataSet& d) { d.erase("directory.txt"); }, "directory.txt: does not exist"},
};
INSTANTIATE_TEST_SUITE_P(Directory, ContentChange, testing::ValuesIn(DirectoryCases),
                         [](const auto& test) { return test.param.name; });

const ContentCase ArticleCases[] = {
    {"OverMaximumSize", [](DataSet& d) { d["articles/tp5_res.doc"] = article(10000); },
     "articles/tp5_res.doc: 10000 bytes, more than 9999"},
    {"FewerThan24Lines", [](DataSet& d) { d["articles/vote.doc"] = repeated("text\r\n", 19); },
     "articles/vote.doc:19: 19 lines, fewer than 23"},
    {"LineFeedWithoutReturn",
     [](DataSet& d) { d["articles/edito.doc"] = repeated("x\r\n", 11) + "text\n" + repeated("x\r\n", 20); },
     "articles/edito.doc:12: line not ended by CR LF"},
    {"ReturnWithoutLineFeed",
     [](DataSet& d) { d["articles/ideas.doc"] = repeated("x\r\n", 4) + "a\rb\r\n" + repeated("x\r\n", 20); },
     "articles/ideas.doc:5: line not ended by CR LF"},
    {"LastLineUnended", [](DataSet& d) { d["articles/balls.doc"] = repeated("x\r\n", 23) + "end"; },
     "articles/balls.doc:24: line not ended by CR LF"},
    {"EndsInReturn", [](DataSet& d) { d["articles/balls.doc"] = repeated("x\r\n", 23) + "end\r"; },
     "articles/balls.doc:24: line not ended by CR LF"},
    {"ByteFF",
     [](DataSet& d) { d["articles/help.doc"] = repeated("x\r\n", 2) + "a\xFF" + "b\r\n" + repeated("x\r\n", 21); },
     "articles/help.doc:3: byte 0xFF"},
    {"ByteFFBeforeLineEndFault", [](DataSet& d) { d["articles/help.doc"] = "\xFF\n" + repeated("x\r\n", 23); },
     "articles/help.doc:1: byte 0xFF"},
    {"TextStoreFull",
     [](DataSet& d) {
         for (const std::string& name : ArticleNames) d["articles/" + name] = article(3855);
     },
     "articles/help.doc: the largest article; all articles together are 65535 bytes, must be below 65535"},
};
INSTANTIATE_TEST_SUITE_P(Articles, ContentChange, testing::ValuesIn(ArticleCases),
                         [](const auto& test) { return test.param.name; });

// A menu of `lines` lines (lines + 1 counted) with the valid entries, and one entry moved to `entryLine`.
std::string menuWithEntryAt(size_t lines, size_t entryLine) {
    std::vector<std::string> text = menuLines();
    text.resize(lines);
    text[28].clear();
    text[entryLine] = "  Moved entry";
    return crlfLines(text);
}

// 2,048 bytes ending in CR LF, with `lineFeeds` LF in all.
std::string fullMenu(int lineFeeds) {
    std::string text = crlfLines(menuLines());
    text += repeated("\r\n", lineFeeds - 41);
    text += "\t" + std::string(2045 - text.size(), ' ') + "\r\n";  // a heading, not an entry
    return text;
}

const ContentCase MenuCases[] = {
    {"OverMaximumSize", [](DataSet& d) { d["menu.txt"] += std::string(2047 - d["menu.txt"].size(), ' ') + "\r\n"; },
     "menu.txt: 2049 bytes, more than 2048"},
    {"Over108Lines", [](DataSet& d) { d["menu.txt"] += repeated("\r\n", 68); },
     "menu.txt:108: 108 lines, more than 107"},
    {"Over108LinesWhenFull", [](DataSet& d) { d["menu.txt"] = fullMenu(109); },
     "menu.txt:108: 108 lines, more than 107"},
    {"LineFeedWithoutReturn", [](DataSet& d) { d["menu.txt"] = "\tThe issue\r\n\r\n\n" + d["menu.txt"]; },
     "menu.txt:3: line not ended by CR LF"},
    {"ByteFF", [](DataSet& d) { replaceOnce(d["menu.txt"], "Entry 0", "Entry \xFF"); }, "menu.txt:12: byte 0xFF"},
    {"LastLineUnended", [](DataSet& d) { d["menu.txt"] += "end"; }, "menu.txt:41: line not ended by CR LF"},
    {"SixteenEntries", [](DataSet& d) { replaceOnce(d["menu.txt"], "  Entry 3", "\tEntry 3"); },
     "menu.txt:29: 16 entries, must be 17 (this is the last)"},
    {"EighteenEntries", [](DataSet& d) { replaceOnce(d["menu.txt"], "\tMore", "More"); },
     "menu.txt:29: 18 entries, must be 17 (this is the first one more)"},
    {"EntryAboveBand", [](DataSet& d) { d["menu.txt"] = menuWithEntryAt(40, 10); },
     "menu.txt:11: entry above the band (first reachable line is 12)"},
    {"EntryNotReachingBand", [](DataSet& d) { d["menu.txt"] = menuWithEntryAt(66, 59); },
     "menu.txt:60: entry does not reach the band (last reachable line is 55)"},
    {"MenuMissing", [](DataSet& d) { d.erase("menu.txt"); }, "menu.txt: does not exist"},
};
INSTANTIATE_TEST_SUITE_P(Menu, ContentChange, testing::ValuesIn(MenuCases),
                         [](const auto& test) { return test.param.name; });

const ContentCase FontCases[] = {
    {"TooFewGlyphs", [](DataSet& d) { d["font.txt"] = fontText(254); },
     "font.txt:4556: 254 glyphs, must be 255 of 8 x 16"},
    {"TooManyGlyphs", [](DataSet& d) { d["font.txt"] = fontText(256); },
     "font.txt:4592: 256 glyphs, must be 255 of 8 x 16"},
    {"TextFontTooFewGlyphs", [](DataSet& d) { d["textfont.txt"] = fontText(255); },
     "textfont.txt:4574: 255 glyphs, must be 256 of 8 x 16"},
    {"CodeOutOfOrder", [](DataSet& d) { replaceLine(d["font.txt"], 20, "glyph 0x02"); },
     "font.txt:20: glyph 0x02 out of order, expected 0x01\n"
     "font.txt:38: glyph 0x02 out of order, expected 0x03"},
    {"BadHeader", [](DataSet& d) { replaceLine(d["font.txt"], 290, "glyph 16"); },
     "font.txt:290: expected \"glyph 0xNN\""},
    {"CodeRunningOn", [](DataSet& d) { replaceLine(d["font.txt"], 290, "glyph 0x10a"); },
     "font.txt:290: expected \"glyph 0xNN\""},
    {"ShortRow", [](DataSet& d) { replaceLine(d["font.txt"], 3, "#######"); },
     "font.txt:3: row must be 8 characters of '#' or '.'"},
    {"RowOfOtherCharacters", [](DataSet& d) { replaceLine(d["font.txt"], 30, "##xx...."); },
     "font.txt:30: row must be 8 characters of '#' or '.'"},
    {"FifteenRows", [](DataSet& d) { eraseLine(d["font.txt"], 300); },
     "font.txt:290: glyph 0x10 has 15 rows, must be 16"},
    {"SeventeenRows", [](DataSet& d) { replaceLine(d["font.txt"], 307, "########"); },
     "font.txt:290: glyph 0x10 has 17 rows, must be 16"},
    {"RowOutsideGlyph", [](DataSet& d) { d["font.txt"] = "; test font\n........\n" + fontText(255).substr(12); },
     "font.txt:2: expected \"glyph 0xNN\""},
    {"TextFontBadRow", [](DataSet& d) { replaceLine(d["textfont.txt"], 4600, "#"); },
     "textfont.txt:4600: row must be 8 characters of '#' or '.'"},
};
INSTANTIATE_TEST_SUITE_P(Fonts, ContentChange, testing::ValuesIn(FontCases),
                         [](const auto& test) { return test.param.name; });

const ContentCase PaletteCases[] = {
    {"ValueOver63",
     [](DataSet& d) { replaceOnce(d["palettes.txt"], "paletteB 0,0,0 13,13,20", "paletteB 0,0,0 13,64,20"); },
     "palettes.txt:4: value 64 over 63"},
    {"RegisterOver63", [](DataSet& d) { replaceOnce(d["palettes.txt"], "14 15 0", "14 15 99"); },
     "palettes.txt:6: value 99 over 63"},
    {"NotANumber", [](DataSet& d) { replaceOnce(d["palettes.txt"], "initial 0,0,0", "initial 0,x,0"); },
     "palettes.txt:2: \"x\" is not a number"},
    {"FifteenColours", [](DataSet& d) { replaceOnce(d["palettes.txt"], "paletteC 0,0,0 ", "paletteC "); },
     "palettes.txt:5: paletteC has 15 colours, must be 16"},
    {"TwoComponents",
     [](DataSet& d) {
         replaceOnce(d["palettes.txt"], "paletteA 0,0,0 20,13,20 11,6,11", "paletteA 0,0,0 20,13,20 11,6");
     },
     "palettes.txt:3: colour 2 of paletteA is \"11,6\", must be r,g,b"},
    {"SixteenRegisters", [](DataSet& d) { replaceOnce(d["palettes.txt"], "14 15 0", "14 15"); },
     "palettes.txt:6: registers has 16 values, must be 17"},
    {"PaletteMissing", [](DataSet& d) { eraseLine(d["palettes.txt"], 5); }, "palettes.txt: paletteC missing"},
    {"RegistersMissing", [](DataSet& d) { eraseLine(d["palettes.txt"], 6); }, "palettes.txt: registers missing"},
    {"UnknownName", [](DataSet& d) { replaceOnce(d["palettes.txt"], "paletteB", "paletteD"); },
     "palettes.txt:4: unknown name \"paletteD\"\npalettes.txt: paletteB missing"},
    {"NameTwice", [](DataSet& d) { replaceOnce(d["palettes.txt"], "paletteB", "paletteA"); },
     "palettes.txt:4: paletteA given twice (first on line 3)\npalettes.txt: paletteB missing"},
};
INSTANTIATE_TEST_SUITE_P(Palettes, ContentChange, testing::ValuesIn(PaletteCases),
                         [](const auto& test) { return test.param.name; });

const ContentCase PointerCases[] = {
    {"FifteenRows",
     [](DataSet& d) {
         d["pointer.txt"] = pointerText({PointerRows.begin(), PointerRows.end() - 1});
     },
     "pointer.txt:16: 15 rows, must be 16"},
    {"SeventeenRows", [](DataSet& d) { d["pointer.txt"] += "................\n"; },
     "pointer.txt:18: 17 rows, must be 16"},
    {"ShortRow", [](DataSet& d) { replaceLine(d["pointer.txt"], 5, "KWWK"); },
     "pointer.txt:5: row must be 16 characters of 'K', 'W' or '.'"},
    {"OtherCharacter", [](DataSet& d) { replaceLine(d["pointer.txt"], 9, "KWWWWWBK........"); },
     "pointer.txt:9: row must be 16 characters of 'K', 'W' or '.'"},
};
INSTANTIATE_TEST_SUITE_P(Pointer, ContentChange, testing::ValuesIn(PointerCases),
                         [](const auto& test) { return test.param.name; });

const ContentCase PictureCases[] = {
    {"TooLarge", [](DataSet& d) { d["background.png"] = encodePng(pictureOf(800, 600)); },
     "background.png: 800 x 600, must be 640 x 480"},
    {"OneRowShort", [](DataSet& d) { d["background.png"] = encodePng(pictureOf(640, 479)); },
     "background.png: 640 x 479, must be 640 x 480"},
    {"TrueColour",
     [](DataSet& d) {
         PngPicture picture;
         picture.colourType = PNG_COLOR_TYPE_RGB;
         picture.bitDepth = 8;
         d["background.png"] = encodePng(picture);
     },
     "background.png: not a palette-indexed PNG"},
    {"ColourIndex16",
     [](DataSet& d) {
         PngPicture picture = testPicture();
         picture.bitDepth = 8;
         picture.paletteSize = 17;
         picture.pixel = [](png_uint_32 x, png_uint_32 y) { return x == 320 && y == 200 ? 16 : 3; };
         d["background.png"] = encodePng(picture);
     },
     "background.png: colour 16 (59,59,59) at x 320, y 200 is not one of palettes.txt's initial colours"},
    {"NotAPng", [](DataSet& d) { d["background.png"] = "GIF89a, not a picture of ours"; },
     "background.png: not a PNG file"},
    {"Truncated", [](DataSet& d) { d["background.png"].resize(d["background.png"].size() / 2); },
     "background.png: damaged PNG (file ends early)"},
    {"PictureMissing", [](DataSet& d) { d.erase("background.png"); }, "background.png: does not exist"},
};
INSTANTIATE_TEST_SUITE_P(Picture, ContentChange, testing::ValuesIn(PictureCases),
                         [](const auto& test) { return test.param.name; });

const ContentCase LimitCases[] = {
    {"ArticleOfMaximumSize", [](DataSet& d) { d["articles/tp5_res.doc"] = article(9999); }, "accepted"},
    {"ArticleOf24Lines", [](DataSet& d) { d["articles/vote.doc"] = repeated("text\r\n", 23); }, "accepted"},
    {"TextStoreJustBelowLimit",
     [](DataSet& d) {
         for (const std::string& name : ArticleNames) d["articles/" + name] = article(3854);
     },
     "accepted"},
    // The last byte of a full menu is not counted: its 108 LF, the last one there, make 108 lines.
    {"MenuOfMaximumSize", [](DataSet& d) { d["menu.txt"] = fullMenu(108); }, "accepted"},
    {"EntryOnLastReachableLine", [](DataSet& d) { d["menu.txt"] = menuWithEntryAt(66, 54); }, "accepted"},
    {"EightBitPicture",
     [](DataSet& d) {
         PngPicture picture = testPicture();
         picture.bitDepth = 8;
         picture.paletteSize = 256;
         picture.pixel = [](png_uint_32 x, png_uint_32) { return static_cast<int>(x % 16); };
         d["background.png"] = encodePng(picture);
     },
     "accepted"},
};
INSTANTIATE_TEST_SUITE_P(Limits, ContentChange, testing::ValuesIn(LimitCases),
                         [](const auto& test) { return test.param.name; });

// Freedoms the text formats give their editors.
const ContentCase FormCases[] = {
    {"GlyphHeaderWithNote", [](DataSet& d) { replaceLine(d["font.txt"], 20, "glyph 0x01 smiling face"); }, "accepted"},
    {"FontWithCrLfLines",
     [](DataSet& d) {
         std::string font;
         for (char c : fontText(255)) font += c == '\n' ? std::string("\r\n") : std::string(1, c);
         d["font.txt"] = font;
     },
     "accepted"},
    {"DirectoryWithLfLinesAndComments",
     [](DataSet& d) {
         std::string directory = "; the issue\n\n";
         for (const std::string& name : ArticleNames) directory += "  " + name + "\n; next\n";
         d["directory.txt"] = directory;
     },
     "accepted"},
    {"PaletteWordsApartByAnyWhiteSpace",
     [](DataSet& d) { replaceOnce(d["palettes.txt"], "registers 0 1 2 3 4", "registers\t0 \f1\v2  3\t 4 "); },
     "accepted"},
    {"PointerWithBlankLines", [](DataSet& d) { replaceLine(d["pointer.txt"], 9, "\n" + PointerRows[7] + "\n"); },
     "accepted"},
    {"ArticleNameWithParentheses",
     [](DataSet& d) {
         replaceOnce(d["directory.txt"], "help.doc", "(help)~1.d-c");
         d.erase("articles/help.doc");
         d["articles/(help)~1.d-c"] = article(100);
     },
     "accepted"},
};
INSTANTIATE_TEST_SUITE_P(Forms, ContentChange, testing::ValuesIn(FormCases),
                         [](const auto& test) { return test.param.name; });

TEST(ValidContent, ArticlesGoIntoTheStoreInDirectoryOrder) {
    const Content content = readDataSet(validDataSet());
    std::string expectedStore;
    for (size_t i = 0; i < ArticleNames.size(); ++i) {
        const content::ArticleRecord& record = content.articles.directory[i];
        EXPECT_EQ(record.size, 48 + i);
        EXPECT_EQ(record.offset, 0u);
        std::array<char, 12> name{};
        std::copy(ArticleNames[i].begin(), ArticleNames[i].end(), name.begin());
        EXPECT_EQ(record.name, name) << ArticleNames[i];
        expectedStore += article(48 + i, static_cast<char>('a' + i));
    }
    expectedStore += '\x1A';
    EXPECT_EQ(std::string(content.articles.textStore.begin(), content.articles.textStore.end()), expectedStore);
}

TEST(ValidContent, MenuLinesLeadToTheirArticles) {
    const std::string menu = crlfLines(menuLines());
    const Content content = readDataSet(validDataSet());
    content::MenuLineTable expected;
    expected.fill(content::NoArticle);
    for (uint16_t article = 0; article < 9; ++article) expected[article] = article;        // lines 11-19
    for (uint16_t article = 9; article < 17; ++article) expected[article + 1u] = article;  // lines 21-28
    EXPECT_EQ(content.menu.lineTable, expected);
    EXPECT_EQ(std::string(content.menu.text.begin(), content.menu.text.begin() + static_cast<long>(menu.size())), menu);
    EXPECT_TRUE(std::all_of(content.menu.text.begin() + static_cast<long>(menu.size()), content.menu.text.end(),
                            [](uint8_t byte) { return byte == 0; }));
}

TEST(ValidContent, GlyphRowsBecomeBytesLeftmostPixelHigh) {
    const Content content = readDataSet(validDataSet());
    ASSERT_EQ(content.glyphFont.size(), 4080u);
    ASSERT_EQ(content.textModeFont.size(), 4096u);
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < 16; ++row) {
            const size_t at = static_cast<size_t>(code * 16 + row);
            if (code < 255) {
                ASSERT_EQ(content.glyphFont[at], glyphRow(code, row)) << code << " " << row;
            }
            ASSERT_EQ(content.textModeFont[at], glyphRow(code, row)) << code << " " << row;
        }
    }
}

TEST(ValidContent, PalettesKeepTheirColourOrder) {
    const Content content = readDataSet(validDataSet());
    const auto colour = [](const display::DacPalette& palette, size_t index) {
        return std::array<uint8_t, 3>{palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]};
    };
    EXPECT_EQ(colour(content.palettes.initial, 1), (std::array<uint8_t, 3>{21, 14, 21}));
    EXPECT_EQ(colour(content.palettes.paletteA, 3), (std::array<uint8_t, 3>{17, 10, 17}));
    EXPECT_EQ(colour(content.palettes.paletteB, 2), (std::array<uint8_t, 3>{5, 5, 8}));
    EXPECT_EQ(colour(content.palettes.paletteC, 14), (std::array<uint8_t, 3>{57, 59, 59}));
    EXPECT_EQ(colour(content.palettes.paletteC, 15), (std::array<uint8_t, 3>{63, 63, 63}));
    const display::PaletteRegisters registers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    EXPECT_EQ(content.palettes.registers, registers);
}

TEST(ValidContent, PointerGivesImageAndMaskWords) {
    const Content content = readDataSet(validDataSet());
    const display::CursorWords image = {0x0000, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00,
                                        0x7800, 0x4800, 0x0800, 0x0400, 0x0400, 0x0200, 0x0200, 0x0000};
    const display::CursorWords mask = {0x7FFF, 0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF,
                                       0x007F, 0x03FF, 0x23FF, 0x71FF, 0xF1FF, 0xF8FF, 0xF8FF, 0xFDFF};
    EXPECT_EQ(content.pointer.image, image);
    EXPECT_EQ(content.pointer.mask, mask);
}

// Each bit depth a palette PNG can have gives the same planes.
class PictureDepth : public testing::TestWithParam<int> {};

TEST_P(PictureDepth, KnownPixelsLandInTheirPlanes) {
    DataSet data = validDataSet();
    PngPicture picture = testPicture();
    picture.bitDepth = GetParam();
    picture.paletteSize = GetParam() == 1 ? 2 : GetParam() == 2 ? 4 : 16;
    picture.colours.resize(static_cast<size_t>(picture.paletteSize));
    picture.pixel = [&](png_uint_32 x, png_uint_32 y) { return knownPixel(x, y) & ((1 << picture.bitDepth) - 1); };
    data["background.png"] = encodePng(picture);
    const Content content = readDataSet(data);

    std::vector<uint8_t> expected(4 * 38400, 0);
    const auto set = [&](int plane, size_t byte, uint8_t bits) {
        expected[static_cast<size_t>(plane) * 38400 + byte] |= bits;
    };
    const int mask = (1 << picture.bitDepth) - 1;
    for (int plane = 0; plane < 4; ++plane) {
        if ((5 & mask) & (1 << plane)) set(plane, 0, 0x80);      // (0, 0) colour 5
        if ((15 & mask) & (1 << plane)) set(plane, 81, 0x40);    // (9, 1) colour 15
        if ((8 & mask) & (1 << plane)) set(plane, 38399, 0x01);  // (639, 479) colour 8
    }
    set(0, 161, 0xFF);  // (8..15, 2) colour 1
    EXPECT_EQ(content.backgroundPicture, expected);
}

INSTANTIATE_TEST_SUITE_P(BitDepths, PictureDepth, testing::Values(1, 2, 4, 8));

struct CompiledFolder {
    TemporaryFolder folder;
    fs::path dataDir;
    fs::path outDir;
};

void compileInto(CompiledFolder& compiled, const DataSet& data) {
    compiled.dataDir = writeDataSet(compiled.folder, data);
    compiled.outDir = compiled.folder.path() / "generated";
    ASSERT_EQ(content_compiler::compileContent(compiled.dataDir, compiled.outDir), std::vector<std::string>{});
}

TEST(GeneratedSources, HoldTheContent) {
    CompiledFolder compiled;
    compileInto(compiled, validDataSet());
    const std::string header = readFile(compiled.outDir / "builtin_content.h");
    const std::string source = readFile(compiled.outDir / "builtin_content.cpp");
    const std::string font = readFile(compiled.outDir / "textmode_font.cpp");

    EXPECT_NE(header.find("#pragma once"), std::string::npos);
    EXPECT_NE(header.find("namespace builtin {"), std::string::npos);
    EXPECT_NE(header.find("inline constexpr std::array<uint8_t, 4080> glyphFont = {\n    0x00, 0x11, 0x22,"),
              std::string::npos);
    EXPECT_NE(header.find("inline constexpr uint32_t textStoreBytes = 953;"),
              std::string::npos);  // 17 x 48 + 136 + 1
    EXPECT_NE(header.find("{48, 0, {'h', 'e', 'l', 'p', '.', 'd', 'o', 'c', '\\0', '\\0', '\\0', '\\0'}},"),
              std::string::npos);
    EXPECT_NE(header.find("{57, 0, {'m', 'm', 'c', '(', '3', ')', '.', 'd', 'o', 'c', '\\0', '\\0'}},"),
              std::string::npos);
    EXPECT_NE(header.find("inline constexpr display::CursorWords cursorMask = {\n    0x7FFF, 0x3FFF, 0x1FFF,"),
              std::string::npos);
    EXPECT_NE(header.find("paletteB = {0, 0, 0,  13, 13, 20,  5, 5, 8,"), std::string::npos);
    EXPECT_NE(header.find("extern const std::array<uint8_t, textStoreBytes> textStore;"), std::string::npos);
    EXPECT_NE(header.find("extern const std::array<uint8_t, display::PictureBytes> backgroundPicture;"),
              std::string::npos);
    EXPECT_NE(source.find("#include \"builtin_content.h\""), std::string::npos);
    EXPECT_NE(source.find("const std::array<uint8_t, display::PictureBytes> backgroundPicture = {\n    0x80, 0x00,"),
              std::string::npos);
    EXPECT_NE(font.find("namespace devices {"), std::string::npos);
    EXPECT_NE(font.find("const std::array<uint8_t, 4096> textModeFont = {"), std::string::npos);
}

TEST(GeneratedSources, UnchangedOutputsAreLeftAlone) {
    CompiledFolder compiled;
    DataSet data = validDataSet();
    compileInto(compiled, data);
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const char* name : {"builtin_content.h", "builtin_content.cpp", "textmode_font.cpp"}) {
        fs::last_write_time(compiled.outDir / name, longAgo);
    }

    data["articles/vote.doc"] = article(200);
    compileInto(compiled, data);
    EXPECT_EQ(fs::last_write_time(compiled.outDir / "textmode_font.cpp"), longAgo);
    EXPECT_NE(fs::last_write_time(compiled.outDir / "builtin_content.h"), longAgo);
    EXPECT_NE(fs::last_write_time(compiled.outDir / "builtin_content.cpp"), longAgo);
    EXPECT_NE(readFile(compiled.outDir / "builtin_content.h").find("textStoreBytes = 1090;"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(compiled.outDir), fs::directory_iterator()), 3);
}

TEST(GeneratedSources, RefusedContentWritesNothing) {
    TemporaryFolder folder;
    DataSet data = validDataSet();
    data["articles/help.doc"] = article(10000);
    const fs::path outDir = folder.path() / "generated";
    EXPECT_EQ(content_compiler::compileContent(writeDataSet(folder, data), outDir),
              std::vector<std::string>{"articles/help.doc: 10000 bytes, more than 9999"});
    EXPECT_FALSE(fs::exists(outDir));
}

}  // namespace
