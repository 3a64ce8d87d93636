// diskmag --publish without a browser: the pack as tar reads it, the site with its shelf and shared files,
// issues added and replaced, the single file with everything inside, and every refusal leaving the target
// as it was. The pages themselves are tested in Chromium (tests/web).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/issue_folder.h"
#include "core/issue_pack.h"
#include "core/publish.h"
#include "viewer_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

const char* const TuneNames[] = {"derelch!.s3m", "i!hate!u.mod", "tilbury2.mod"};

// A missing file reads as empty, so where that difference matters the tests ask fs::exists.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes can be read back by the
// next one.
void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every file under the folder with its bytes, to tell that nothing changed.
std::string snapshot(const fs::path& folder) {
    // A missing target gets a text of its own, so a refused publish that creates it is noticed.
    if (!fs::exists(folder)) return "missing";
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries.push_back(entry.path().string() + (entry.is_regular_file() ? "=" + readFile(entry.path()) : "/"));
    // Folders are listed in no fixed order; without sorting, two snapshots of the same files could
    // differ.
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& entry : entries) all += entry + "\n";
    return all;
}

// A built page as tools/build-web makes one, small: the template, the viewer's files, a licence, the
// built-in issue's tunes.
void makePage(const fs::path& page) {
    fs::create_directories(page);
    writeFile(page / "index.html",
              "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Driftwood</title>\n</head>\n<body>\n"
              "<a href=\"licence.txt\">licence</a>\n<script src=\"page.js\" defer></script>\n"
              "<script src=\"diskmag.js\"></script>\n</body>\n</html>\n");
    // The string holds a closing script tag, which would end the element early if the single file
    // took it over unchanged.
    writeFile(page / "page.js", "const closing = '</script>';\n");
    writeFile(page / "diskmag.js", "// the viewer\n");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    writeFile(page / "diskmag.wasm", std::string("\0asm\1\0\0\0", 8));
    writeFile(page / "licence.txt", "Licence text\n");
    // The text names its source, so a test can tell the page's tune from one in the issue's
    // folder.
    for (const char* tune : TuneNames) writeFile(page / tune, std::string("page's ") + tune);
}

// The built-in issue exported as "mine", which then keeps only a tune of its own: the page has the others.
void exportMine() {
    testing_support::prepareIssueFolder();
    EXPECT_EQ(core::exportIssue(std::nullopt, "mine"), 0);
    // Publishing now has to fetch these tunes from the page.
    for (const char* tune : TuneNames) fs::remove(fs::path("mine") / tune);
}

class Publish : public testing::Test {
protected:
    Publish() {
        makePage(page);
        exportMine();
        // The expected title is "Mine & <yours>": the byte order mark, the outer spaces, the line
        // ending and the second line must all go. In HTML it then reads Mine &amp; &lt;yours&gt;.
        writeFile("mine/title.txt", "\xEF\xBB\xBF  Mine & <yours>  \r\nthe second line is no part of it\r\n");
        // Has the same name as one of the page's tunes but other bytes, to show that the folder's
        // own file wins.
        writeFile("mine/derelch!.s3m", "mine's own tune");
        writeFile("mine/.editor-swap", "hidden");
    }
    // A null issue stands for the built-in one. The tests expect 0 for success and 1 for a
    // refusal.
    int publish(const char* issue, const fs::path& target) {
        return core::publishIssue(issue ? std::optional<fs::path>(issue) : std::nullopt, target, page);
    }

    ScratchFolder scratch;
    const fs::path page = "page";
};

// The pack's files as tar gives them back.
std::string untarred(const fs::path& pack, const std::string& file) {
    // The folder is kept between calls: files unpacked earlier stay, and later checks look at them
    // there.
    fs::create_directories("untarred");
    EXPECT_EQ(std::system(("tar -xf " + pack.string() + " -C untarred").c_str()), 0);
    return readFile(fs::path("untarred") / file);
}

TEST(IssuePack, TarReadsItBackLongPathsToo) {
    ScratchFolder scratch;
    // 60 + 10 + 80 + 4 = 154 characters, more than the 100 a tar header's name field holds, so the
    // path has to be split at a slash between the prefix and name fields.
    const std::string deep = std::string(60, 'n') + "/articles/" + std::string(80, 'a') + ".doc";
    // One entry has no data at all, and one has 1000 bytes, which need padding to 1024 to fill
    // whole blocks of 512.
    const std::vector<core::PackedFile> files = {
        {"issue/menu.txt", {'m', 'e', 'n', 'u'}}, {"issue/empty.txt", {}}, {deep, std::vector<uint8_t>(1000, 7)}};
    const std::vector<uint8_t> pack = core::packFiles(files);
    EXPECT_EQ(pack.size() % 512, 0u);
    writeFile("pack.tar", std::string(pack.begin(), pack.end()));
    EXPECT_EQ(untarred("pack.tar", "issue/menu.txt"), "menu");
    EXPECT_TRUE(fs::exists("untarred/issue/empty.txt"));
    EXPECT_EQ(untarred("pack.tar", deep), std::string(1000, 7));
    // Packing twice must give the same bytes, so nothing that changes between calls, such as the
    // time, may enter the pack.
    EXPECT_EQ(core::packFiles(files), pack) << "one folder, one pack";
    // 200 characters without a slash offer no place to split, so the name is refused and not cut
    // short.
    EXPECT_THROW(core::packFiles({{std::string(200, 'x'), {}}}), std::runtime_error);
}

TEST_F(Publish, SiteWithShelfSharedViewerAndPackedFolder) {
    // "mine" goes first on purpose: the shelf must still list the built-in issue ahead of it, so
    // its order is not that of publishing.
    ASSERT_EQ(publish("mine", "site"), 0);
    ASSERT_EQ(publish(nullptr, "site"), 0);
    for (const char* shared : {"page.js", "diskmag.js", "diskmag.wasm", "licence.txt"})
        EXPECT_EQ(readFile(fs::path("site") / shared), readFile(page / shared)) << shared;
    // Tunes travel inside the packs and are not among the shared files.
    for (const char* tune : TuneNames) EXPECT_FALSE(fs::exists(fs::path("site") / tune)) << tune;
    for (const char* issue : {"mine", "driftwood"}) {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(fs::path("site") / issue))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"index.html", "issue.tar"})) << issue;
    }

    const std::string shelf = readFile("site/index.html");
    const size_t builtIn = shelf.find("<a href=\"driftwood/index.html\">driftwood</a>");
    const size_t mine = shelf.find("<a href=\"mine/index.html\">Mine &amp; &lt;yours&gt;</a>");
    EXPECT_TRUE(builtIn != std::string::npos && mine != std::string::npos && builtIn < mine) << shelf;
    const std::string minePage = readFile("site/mine/index.html");
    // The page lies one folder down, and the base element makes its links start from the site's
    // root. That is why page.js keeps its plain name and the pack is named as mine/issue.tar.
    EXPECT_TRUE(
        contains(minePage, "<head>\n<base href=\"../\">\n<meta name=\"diskmag-issue\" content=\"mine/issue.tar\">"))
        << minePage;
    EXPECT_TRUE(contains(minePage, "<title>Mine &amp; &lt;yours&gt;</title>"));
    EXPECT_TRUE(contains(minePage, "<script src=\"page.js\" defer></script>"));

    // The folder's files as they are, hidden ones left out, with its own tune and the page's for the others.
    for (const char* file : {"menu.txt", "articles/help.doc", "background.png", "title.txt", "derelch!.s3m"})
        EXPECT_EQ(untarred("site/mine/issue.tar", std::string("mine/") + file), readFile(fs::path("mine") / file))
            << file;
    // Means something because the loop above has already unpacked this issue.
    EXPECT_FALSE(fs::exists("untarred/mine/.editor-swap"));
    EXPECT_EQ(untarred("site/mine/issue.tar", "mine/tilbury2.mod"), "page's tilbury2.mod");
    EXPECT_EQ(untarred("site/driftwood/issue.tar", "driftwood/derelch!.s3m"), "page's derelch!.s3m");
    EXPECT_TRUE(core::checkIssueFolder("untarred/driftwood", core::Tunes::LeftOut) == 0);  // the tunes are stand-ins
}

TEST_F(Publish, PublishingAgainReplacesThatIssueAlone) {
    ASSERT_EQ(publish("mine", "site"), 0);
    ASSERT_EQ(publish(nullptr, "site"), 0);
    // Kept to show that publishing the other issue again leaves this pack's bytes alone.
    const std::string builtIn = readFile("site/driftwood/issue.tar");
    writeFile("mine/title.txt", "Renamed\n");
    ASSERT_EQ(publish("mine", "site"), 0);
    EXPECT_TRUE(contains(readFile("site/index.html"), ">Renamed</a>"));
    EXPECT_TRUE(contains(readFile("site/index.html"), ">driftwood</a>"));
    EXPECT_TRUE(contains(untarred("site/mine/issue.tar", "mine/title.txt"), "Renamed"));
    EXPECT_EQ(readFile("site/driftwood/issue.tar"), builtIn);
    // Without a title file the shelf falls back on the folder's name.
    fs::remove("mine/title.txt");
    // With the trailing slash the path's last component is empty, so the name cannot simply be
    // taken from there.
    ASSERT_EQ(publish("mine/", "site"), 0) << "the folder's name, whatever way it is written";
    EXPECT_TRUE(contains(readFile("site/index.html"), "<a href=\"mine/index.html\">mine</a>"));
    // Files are written under a .publishing name first; none may be left behind after success.
    for (const auto& entry : fs::recursive_directory_iterator("site"))
        EXPECT_FALSE(contains(entry.path().string(), ".publishing")) << entry.path();
}

TEST_F(Publish, SingleFileHoldsEveryFile) {
    ASSERT_EQ(publish("mine", "mine.html"), 0);
    const std::string single = readFile("mine.html");
    EXPECT_FALSE(contains(single, "src=\"page.js\"")) << "scripts inline";
    // To JavaScript the escaped slash is the same string, but the HTML parser no longer sees an
    // end tag.
    EXPECT_TRUE(contains(single, "<script defer>\nconst closing = '<\\/script>';\n\n</script>"));
    EXPECT_TRUE(contains(single, "<script>\n// the viewer\n\n</script>"));
    EXPECT_TRUE(contains(single, "href=\"data:text/plain;charset=utf-8;base64,TGljZW5jZSB0ZXh0Cg==\""));
    // The eight bytes become twelve base64 characters, the last one padding.
    EXPECT_TRUE(
        contains(single, "<script type=\"application/octet-stream\" data-file=\"diskmag.wasm\">AGFzbQEAAAA=</script>"));
    EXPECT_TRUE(contains(single, "<meta name=\"diskmag-issue\" content=\"issue.tar\">"));
    EXPECT_TRUE(contains(single, "data-file=\"issue.tar\">"));
    EXPECT_FALSE(contains(single, "data-file=\"tilbury2.mod\"")) << "the built-in issue's tunes are no part of it";
    // Browsers look for the character set near the start of a page, so the bulky embedded data
    // must not come before it.
    EXPECT_LT(single.find("<meta charset"), single.find("data-file")) << "the character set comes first";
}

// prepare runs when the site already holds the built-in issue, and sets up the one condition that
// must make publishing fail. It is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct Refusal {
    const char* what;
    void (*prepare)();
    const char* issue;
    const char* target;
};

void breakFolder() { writeFile("mine/pointer.txt", "no pointer\n"); }

// For the failing writes a folder with something in it occupies the temporary file's name. That
// stops root too, whom file permissions would not.
const Refusal Refusals[] = {
    {"a broken folder", breakFolder, "mine", "site"},
    {"a broken folder, single file", breakFolder, "mine", "mine.html"},
    {"a folder that is no site", [] { fs::create_directory("notes"), writeFile("notes/notes.txt", "mine"); }, "mine",
     "notes"},
    {"an issue's name the site's files take", [] { fs::rename("mine", "page.js"); }, "page.js", "site"},
    {"a folder of that name, no published issue", [] { fs::create_directories("site/mine"); }, "mine", "site"},
    {"a site whose write fails", [] { fs::create_directories("site/.index.html.publishing/x"); }, "mine", "site"},
    {"a file whose write fails", [] { fs::create_directories(".mine.html.publishing/x"); }, "mine", "mine.html"},
    {"a page with no viewer", [] { fs::remove("page/diskmag.wasm"); }, "mine", "site"},
};

// Each in a site that holds the built-in issue already.
TEST_F(Publish, RefusalsLeaveTheTargetAsItWas) {
    for (const Refusal& refusal : Refusals) {
        SCOPED_TRACE(refusal.what);
        // A fresh folder per case keeps one case's damage out of the next, so page and issue are
        // made again inside it.
        ScratchFolder inner;
        makePage(page);
        exportMine();
        // Comes before prepare, which may take away what a successful publish needs, such as the
        // viewer's wasm file.
        ASSERT_EQ(publish(nullptr, "site"), 0);
        refusal.prepare();
        // Taken after prepare, so the changes made there do not count as publishing's.
        const std::string before = snapshot(refusal.target);
        EXPECT_EQ(publish(refusal.issue, refusal.target), 1);
        EXPECT_EQ(snapshot(refusal.target), before);
    }
}

}  // namespace
