// What devices/ tells the layers above of a name, which publishing decides by: whether something stands
// there, through symbolic links or not, and whether it holds anything; the regular files of a folder in
// order; a scratch folder of its own in $TMPDIR.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "devices/files.h"
#include "devices/folders.h"

namespace {

// Each test starts in a scratch folder of its own, builds real entries there and compares the
// answers of the devices functions with what was made. SetUp stores the folder's path in folder_,
// at() turns a short name into a path below it, and file() writes through at(). TearDown removes
// the folder, so SetUp has to succeed before a test can use the helpers.
class Folders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(devices::makeTemporaryFolder("folders-test-", folder_), 0); }
    void TearDown() override { devices::removeFolder(folder_.c_str()); }

    std::string at(const std::string& name) const { return folder_ + "/" + name; }
    void file(const std::string& name, const std::string& bytes) const { std::ofstream(at(name)) << bytes; }

    std::string folder_;
};

// A row pairs a way of making an entry with the four answers expected for it. The flags follow the
// order of the checks in the loop, so a new row must keep that order.
struct Name {
    const char* what;
    std::function<void(const std::string&)> make;
    bool taken, leads, regular, holdsNothing;
};

TEST_F(Folders, EachKindOfNameIsToldApart) {
    // The target is stored as given, so a relative one such as "full" is looked up in the folder
    // that holds the link, not in the current folder.
    const auto link = [](const char* to) {
        return [to](const std::string& name) { ASSERT_EQ(::symlink(to, name.c_str()), 0); };
    };
    const std::vector<Name> names = {
        {"nothing", [](const std::string&) {}, false, false, false, true},
        {"an empty folder", [](const std::string& name) { ::mkdir(name.c_str(), 0777); }, true, true, false, true},
        {"a folder with a file",
         [](const std::string& name) {
             ::mkdir(name.c_str(), 0777);
             std::ofstream(name + "/inside") << "x";
         },
         true, true, false, false},
        {"an empty file", [](const std::string& name) { std::ofstream{name}; }, true, true, true, true},
        {"a file with bytes", [](const std::string& name) { std::ofstream(name) << "bytes"; }, true, true, true, false},
        {"a FIFO", [](const std::string& name) { ::mkfifo(name.c_str(), 0600); }, true, true, false, false},
        {"a link to nothing", link("missing"), true, false, false, true},
        {"a link to a file with bytes", link("full"), true, true, true, false},
        {"a link to the empty folder", link("empty"), true, true, false, true},
    };
    // These two targets must exist before the loop, because the link rows point at them.
    file("full", "bytes");
    ::mkdir(at("empty").c_str(), 0777);
    for (const Name& name : names) {
        SCOPED_TRACE(name.what);
        const std::string path = at("name");
        name.make(path);
        EXPECT_EQ(devices::nameTaken(path.c_str()), name.taken);
        EXPECT_EQ(devices::nameLeadsSomewhere(path.c_str()), name.leads);
        EXPECT_EQ(devices::isRegularFile(path.c_str()), name.regular);
        EXPECT_EQ(devices::holdsNothing(path.c_str()), name.holdsNothing);
        // The rows share one path, so it is cleared both as a folder and as a plain name. The
        // ASSERT ends the test if something is left, since the next row would then be judged on
        // the wrong entry.
        devices::removeFolder(path.c_str());
        devices::removeName(path.c_str());
        ASSERT_FALSE(devices::nameTaken(path.c_str()));
    }
}

TEST_F(Folders, RegularFileNamesComeInOrderThroughLinksWithoutFoldersOrLinksToNothing) {
    file("b.txt", "b");
    file("A.txt", "a");
    file(".hidden", "h");
    ::mkdir(at("folder").c_str(), 0777);
    ASSERT_EQ(::symlink("b.txt", at("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink("missing", at("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    // The order is by byte value: '.' is 0x2E, 'A' 0x41, 'b' 0x62 and 'l' 0x6C, so capitals come
    // before small letters.
    EXPECT_EQ(devices::regularFileNames(folder_.c_str()),
              (std::vector<std::string>{".hidden", "A.txt", "b.txt", "link.txt"}));
    EXPECT_TRUE(devices::regularFileNames(at("missing").c_str()).empty());
}

TEST_F(Folders, RenamesAndRemovalsTellWhatHappened) {
    file("old", "bytes");
    EXPECT_EQ(devices::renameFile(at("old").c_str(), at("new").c_str()), 0);
    EXPECT_TRUE(devices::isRegularFile(at("new").c_str()));
    EXPECT_FALSE(devices::nameTaken(at("old").c_str()));
    EXPECT_EQ(devices::renameFile(at("old").c_str(), at("new").c_str()), ENOENT);
    ::mkdir(at("full").c_str(), 0777);
    file("full/inside", "x");
    devices::removeName(at("full").c_str());  // a folder that holds something stays
    EXPECT_TRUE(devices::nameTaken(at("full/inside").c_str()));
}

TEST_F(Folders, AScratchFolderIsNewEmptyAndInTmpdir) {
    const char* previous = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = previous ? previous : "";
    ::setenv("TMPDIR", folder_.c_str(), 1);
    std::string first, second;
    EXPECT_EQ(devices::makeTemporaryFolder("scratch-", first), 0);
    EXPECT_EQ(devices::makeTemporaryFolder("scratch-", second), 0);
    // The variable is put back before the checks, and one that was not set is removed rather than
    // left empty.
    previous ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_NE(first, second);
    for (const std::string& made : {first, second}) {
        // rfind with position 0 can match at the start only, so this tests for the prefix.
        EXPECT_EQ(made.rfind(at("scratch-"), 0), 0u) << made;
        EXPECT_EQ(devices::checkFolder(made.c_str()), 0);
        EXPECT_TRUE(devices::holdsNothing(made.c_str()));
    }
}

}  // namespace
