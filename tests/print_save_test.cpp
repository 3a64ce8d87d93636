// SAVE and PRINT on the real viewer: what arrives at the spooler's backend, a screen rebuilt whatever the
// spooler says, a bound on a spooler that never answers, the menu where both do nothing, and what a save
// leaves in the folder when it succeeds, when the name is taken, and when it fails.
#include <cups/ipp.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "devices/vga.h"
#include "file_conditions.h"
#include "private_spooler.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Reads the bytes as they are, following a link. A file that can't be opened gives an empty
// string, so a missing file shows up as a failed comparison and not as an exception.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any content the file had. The stream is a temporary, so it is flushed and closed when
// the statement ends and the file can be read at once.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string articleFile(const std::string& name) { return readFile(fs::path(ARTICLES_DIR) / name); }

// The size the built-in directory records for the article. A name that fills its field has no
// terminator, so the search for one is bounded by the field's size. An unknown name fails the test
// but lets it run on with 0.
uint32_t storedSize(const std::string& name) {
    for (const auto& record : builtin::articleDirectory)
        if (std::string(record.name.data(), strnlen(record.name.data(), record.name.size())) == name)
            return record.size;
    ADD_FAILURE() << name << " is not in the directory";
    return 0;
}

// Names only, without contents or subfolders' entries, so two listings show files that were added
// or removed, not ones that were changed.
std::set<std::string> folderListing() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) names.insert(entry.path().filename().string());
    return names;
}

// The number of differing pixel entries, or -1 for frames of unequal size. The -1 fails both kinds
// of check made with it, the one for equal frames and the one for more than 0 differences.
int differences(const hosts::Frame& a, const hosts::Frame& b) {
    if (a.pixels.size() != b.pixels.size()) return -1;
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
    return count;
}

// A key stroke: press, and release 50 ms later.
void key(ViewerMachine& viewer, uint64_t ms, const char* name) {
    viewer.script(std::to_string(ms) + " press " + name);
    viewer.script(std::to_string(ms + 50) + " release " + name);
}

// Moves the menu's band to the line, opens its article and checks it is the one named; the time after.
uint64_t openArticle(ViewerMachine& viewer, int menuLine, const std::string& name, uint64_t ms = 500) {
    for (; menuLine >= 23; menuLine -= 23, ms += 200) key(viewer, ms, "PageDown");
    for (; menuLine > 0; --menuLine, ms += 200) key(viewer, ms, "Down");
    key(viewer, ms, "Return");
    // The name is captured by copy, since the check runs long after this function has returned.
    viewer.at(ms + 250, [name] { EXPECT_STREQ(viewerState.currentFileName.data(), name.c_str()); });
    return ms + 300;
}

// Noise over all four planes, so that only a redraw brings the picture back.
void scribbleOverTheScreen() {
    // 38400 bytes fill one plane of 640 x 480 pixels at eight pixels a byte.
    std::vector<uint8_t> noise(38400);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
    auto& vga = devices::vga();
    vga.setMapMask(0x0F);
    vga.writeBlock(0, noise.data(), static_cast<uint32_t>(noise.size()));
}

// PRINT at `ms` over a scribbled screen, then Down: the picture is rebuilt and the article scrolls.
void printOverScribble(ViewerMachine& viewer, uint64_t ms) {
    // The earliest step is 200 ms before `ms`, so callers must leave that much after the article
    // has opened. The "after" frame is taken before Down is pressed, while the text should still
    // stand where it stood in "before".
    viewer.capture(ms - 200, "before");
    viewer.at(ms - 150, scribbleOverTheScreen);
    viewer.capture(ms - 100, "scribbled");
    key(viewer, ms, "F5");
    viewer.capture(ms + 300, "after");
    key(viewer, ms + 400, "Down");
    viewer.at(ms + 700, [] { EXPECT_GT(viewerState.topLine, 0) << "a key after PRINT scrolls the article"; });
    viewer.script(std::to_string(ms + 800) + " close");
}

// For use once the run has made the three captures. The first check proves that the noise reached
// the picture; without it, the second would also pass if the scribbling had done nothing.
void expectRebuilt(const ViewerMachine& viewer) {
    EXPECT_GT(differences(viewer.frame("before"), viewer.frame("scribbled")), 0);
    EXPECT_EQ(differences(viewer.frame("before"), viewer.frame("after")), 0);
}

// Gives each test a spooler of its own and points the print clients at it. Where no private
// spooler can be had, the tests are skipped, not failed.
class PrintJob : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string reason = privateSpoolerUnavailable();
        // The skip also returns from here, so no spooler is started and the test body doesn't run.
        if (!reason.empty()) GTEST_SKIP() << reason;
        startSpooler();
    }
    // Also called between the rows of a table, so that a stopped or refusing queue isn't carried
    // into the next row. The clients must be pointed again each time, at the new spooler's socket.
    void startSpooler() {
        spooler.reset();
        spooler.emplace();
        pointPrintClientsAt(spooler->socketPath());
    }

    // The job states once they are the expected ones, or as they are after a few seconds.
    std::vector<int> settledJobStates(const std::vector<int>& expected) const {
        // Looks every 20 ms for up to five seconds. On a timeout the last states seen are
        // returned, so the caller's comparison fails and shows them.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<int> states = spooler->jobStates();
        while (states != expected && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            states = spooler->jobStates();
        }
        return states;
    }

    // Empty until SetUp knows that a spooler can be started.
    std::optional<PrivateSpooler> spooler;
};

// An article by its place in the menu, counted from 0, and the name the viewer should show once it
// is open.
struct ArticleRow {
    int menuLine;
    const char* name;
};

// The first and last entries, a name of all twelve characters, one with parentheses, the longest article.
constexpr ArticleRow Articles[] = {
    {0, "help.doc"}, {4, "graphics.doc"}, {21, "mmc(3).doc"}, {34, "tp5_res.doc"}, {44, "balls.doc"}};

TEST_F(PrintJob, TheBackendReceivesTheArticleFileByteForByte) {
    // One spooler serves all the rows, so the job number goes up with each article and picks out
    // that row's own printout.
    int jobId = 0;
    for (const ArticleRow& row : Articles) {
        SCOPED_TRACE(row.name);
        ViewerMachine viewer;
        viewer.withoutMouse();
        const uint64_t opened = openArticle(viewer, row.menuLine, row.name);
        key(viewer, opened, "F5");
        viewer.script(std::to_string(opened + 300) + " close");
        EXPECT_EQ(viewer.run(), 0);
        const auto printed = spooler->printout(++jobId);
        ASSERT_TRUE(printed.has_value()) << "no job data reached the backend";
        EXPECT_EQ(*printed, articleFile(row.name));
    }
    // As many jobs as articles: no PRINT sent a second one.
    EXPECT_EQ(spooler->jobStates().size(), std::size(Articles));
}

// A state of the spooler and what should come of a PRINT in it: whether data reaches the backend,
// and the states of the jobs left at the end.
struct SpoolerRow {
    const char* what;
    const char* queueCommand;  // run on the queue before the PRINT, or nullptr
    bool noSpooler;            // the client points at a socket nobody listens on
    bool printed;
    std::vector<int> jobStates;
};

TEST_F(PrintJob, TheScreenIsRebuiltAndTheViewerGoesOnWhateverTheSpoolerSays) {
    const SpoolerRow rows[] = {
        {"printed", nullptr, false, true, {IPP_JSTATE_COMPLETED}},
        {"queue stopped: the job waits", "cupsdisable", false, false, {IPP_JSTATE_PENDING}},
        {"queue refusing jobs", "cupsreject", false, false, {}},
        {"no spooler listening", nullptr, true, false, {}},
    };
    for (const SpoolerRow& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh spooler for each row, so the job looked for below is number 1 every time.
        startSpooler();
        if (row.queueCommand) {
            ASSERT_TRUE(spooler->queueCommand(row.queueCommand));
        }
        ViewerMachine viewer;
        // Comes after startSpooler, which points the clients at the live socket. That spooler
        // keeps running, so its empty job list shows that nothing reached it.
        if (row.noSpooler) pointPrintClientsAt((fs::current_path() / "nobody.sock").string());
        viewer.withoutMouse();
        // help.doc is open at 800 ms, so PRINT is pressed at 1100 and the "before" frame is taken
        // at 900.
        printOverScribble(viewer, openArticle(viewer, 0, "help.doc") + 300);
        EXPECT_EQ(viewer.run(), 0);
        expectRebuilt(viewer);
        // Ten seconds are allowed where data must arrive. Where none should, the time is spent
        // waiting for nothing, so it is kept to 300 ms.
        const auto printed = spooler->printout(1, std::chrono::milliseconds(row.printed ? 10000 : 300));
        EXPECT_EQ(printed.has_value(), row.printed);
        if (printed) {
            EXPECT_EQ(*printed, articleFile("help.doc"));
        }
        // The data can reach the backend before the job is marked completed, so the states are
        // given time to settle.
        EXPECT_EQ(settledJobStates(row.jobStates), row.jobStates);
    }
}

// Stands outside the PrintJob fixture, so it needs no real spooler and isn't skipped where there
// is none.
TEST(PrintSilentSpooler, ASpoolerThatNeverAnswersHoldsPrintUnderFiveSeconds) {
    ViewerMachine viewer;
    SilentSpooler silent(fs::current_path() / "silent.sock");
    pointPrintClientsAt((fs::current_path() / "silent.sock").string());
    viewer.withoutMouse();
    printOverScribble(viewer, openArticle(viewer, 0, "help.doc") + 300);
    // Only the run is timed, not the setting up of the viewer and the socket.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(viewer.run(), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(5)) << "the whole run, of which PRINT is all but milliseconds";
    // Without this, a client that failed to connect at all would pass the time limit too.
    EXPECT_GE(silent.acceptedConnections(), 1) << "PRINT did reach the silent spooler";
    expectRebuilt(viewer);
}

// After an article was read, so that the viewer holds a name to save under and a text to print.
TEST_F(PrintJob, F4AndF5InTheMenuMakeNoFileSendNoJobAndRedrawNothing) {
    ViewerMachine viewer;
    viewer.withoutMouse();
    const uint64_t opened = openArticle(viewer, 0, "help.doc");
    key(viewer, opened, "Escape");
    // Half a second for Escape to bring the menu back; the check at this time confirms that it
    // did.
    const uint64_t menu = opened + 500;
    std::set<std::string> listing;
    // Both this and the listing are filled in by a callback during the run and read by a later
    // one, so they are captured by reference and must outlive the run.
    uint64_t changes = 0;
    viewer.capture(menu, "before");
    viewer.at(menu, [&] {
        EXPECT_EQ(viewerState.viewMode, ViewMode::Menu);
        listing = folderListing();
        changes = devices::vga().changeCount();
    });
    key(viewer, menu + 100, "F4");
    key(viewer, menu + 400, "F5");
    viewer.capture(menu + 800, "after");
    viewer.at(menu + 800, [&] {
        EXPECT_EQ(folderListing(), listing);
        // Catches a redraw that puts the same pixels back, which comparing the two frames can't
        // show.
        EXPECT_EQ(devices::vga().changeCount(), changes) << "nothing drawn";
    });
    viewer.script(std::to_string(menu + 900) + " close");
    EXPECT_EQ(viewer.run(), 0);
    EXPECT_EQ(differences(viewer.frame("before"), viewer.frame("after")), 0);
    EXPECT_TRUE(spooler->jobStates().empty());
}

// A click has no key to wait for: the viewer goes straight back to serving the pointer and the keys.
TEST_F(PrintJob, PrintChosenByAClickEndsItsReleaseWaitAtOnce) {
    // The mouse stays on here, unlike in the other tests, because PRINT is chosen with it.
    ViewerMachine viewer;
    const uint64_t opened = openArticle(viewer, 0, "help.doc");
    viewer.script(std::to_string(opened) + " move 290 455");
    viewer.script(std::to_string(opened + 100) + " button left down");
    viewer.script(std::to_string(opened + 150) + " button left up");
    viewer.script(std::to_string(opened + 200) + " move 400 300");
    // Only 150 ms after the button is let go, the pointer must already have followed the last
    // move. A viewer still waiting for a key's release would not have served it.
    viewer.at(opened + 300, [] {
        EXPECT_EQ(viewerState.mouseX, 400);
        EXPECT_EQ(viewerState.mouseY, 300);
    });
    key(viewer, opened + 350, "Down");
    viewer.at(opened + 650, [] { EXPECT_GT(viewerState.topLine, 0); });
    viewer.script(std::to_string(opened + 700) + " close");
    EXPECT_EQ(viewer.run(), 0);
    // Proves that the click landed on PRINT; otherwise the checks above would pass without any
    // printing.
    const auto printed = spooler->printout(1);
    ASSERT_TRUE(printed.has_value()) << "the click did not print";
    EXPECT_EQ(*printed, articleFile("help.doc"));
}

TEST(PrintSaveToFile, TheArticleIsSavedWholeUnderItsWholeNameAndAgainTheSame) {
    for (const ArticleRow& row : Articles) {
        SCOPED_TRACE(row.name);
        ViewerMachine viewer;
        viewer.withoutMouse();
        const std::set<std::string> before = folderListing();
        const uint64_t opened = openArticle(viewer, row.menuLine, row.name);
        std::string first;
        key(viewer, opened, "F4");
        // Read between the two saves, the second of which comes 100 ms later, so that each save's
        // result is kept for comparison.
        viewer.at(opened + 200, [&] { first = readFile(row.name); });
        key(viewer, opened + 300, "F4");
        viewer.script(std::to_string(opened + 500) + " close");
        EXPECT_EQ(viewer.run(), 0);
        const std::string saved = readFile(row.name);
        EXPECT_EQ(saved, articleFile(row.name));
        EXPECT_EQ(saved.size(), storedSize(row.name));
        // Guards the substr below: with fewer than two bytes the subtraction would wrap round and
        // substr would throw.
        ASSERT_GE(saved.size(), 2u);
        EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
        EXPECT_EQ(first, saved) << "the second SAVE gives the same file";
        // The listing from before the run plus the article's name, so a leftover temporary file or
        // a shortened name makes the sets differ.
        std::set<std::string> expected = before;
        expected.insert(row.name);
        EXPECT_EQ(folderListing(), expected) << "nothing else is left in the folder";
    }
}

// What already has the article's name when SAVE is pressed. A row sets either the old file or the
// link, and `targetExists` matters only with a link.
struct TakenNameRow {
    const char* what;
    std::optional<std::string> oldFile;  // a regular file of the name, with this content
    std::optional<fs::path> linkTarget;  // or a symbolic link of the name to this path
    bool targetExists;
};

TEST(PrintSaveToFile, ASaveReplacesWhatHasTheNameAndLeavesALinksTargetAlone) {
    const TakenNameRow rows[] = {
        {"an older file", std::string("an older text\r\n"), std::nullopt, false},
        {"a link to a file beside it", std::nullopt, fs::path("target.txt"), true},
        {"a link to a file elsewhere", std::nullopt, fs::path("sub") / "target.txt", true},
        {"a dangling link", std::nullopt, fs::path("missing.txt"), false},
    };
    for (const TakenNameRow& row : rows) {
        SCOPED_TRACE(row.what);
        ViewerMachine viewer;
        viewer.withoutMouse();
        if (row.oldFile) writeFile("help.doc", *row.oldFile);
        if (row.linkTarget) {
            // A bare "target.txt" has an empty parent path, which is replaced by the current
            // folder; "sub/target.txt" has its folder made first.
            fs::create_directories(row.linkTarget->parent_path().empty() ? "." : row.linkTarget->parent_path());
            if (row.targetExists) writeFile(*row.linkTarget, "what the link points at");
            fs::create_symlink(*row.linkTarget, "help.doc");
        }
        key(viewer, openArticle(viewer, 0, "help.doc"), "F4");
        viewer.script("2000 close");
        EXPECT_EQ(viewer.run(), 0);
        // The status is that of the name itself, so a link still in place fails here. Reading
        // alone would follow the link and find the right text even if the save had gone through
        // it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("help.doc")));
        EXPECT_EQ(readFile("help.doc"), articleFile("help.doc"));
        if (row.linkTarget) {
            // For the dangling link this checks that the save did not create the missing target.
            EXPECT_EQ(fs::exists(*row.linkTarget), row.targetExists);
            if (row.targetExists) {
                EXPECT_EQ(readFile(*row.linkTarget), "what the link points at");
            }
        }
    }
}

// Permissions of an older file, and whether SAVE may replace it. In the rows below that depends on
// the owner's write bit alone.
struct ProtectedFileRow {
    fs::perms mode;
    bool replaced;  // else left as it was
};

TEST(PrintSaveToFile, AFileTheUserMayNotWriteIsKeptAndOneThatMayBeKeepsItsPermissions) {
    using fs::perms;
    const ProtectedFileRow rows[] = {
        {perms::owner_read | perms::group_read | perms::others_read, false},
        {perms::owner_read, false},
        {perms::owner_read | perms::owner_write, true},
        {perms::owner_read | perms::owner_write | perms::group_read, true},
        {perms::owner_all | perms::group_read | perms::group_write | perms::others_read, true},
    };
    for (const ProtectedFileRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        ViewerMachine viewer;
        viewer.withoutMouse();
        writeFile("help.doc", "an older text\r\n");
        // Set after the text is written, since a read-only mode could refuse the writing.
        fs::permissions("help.doc", row.mode);
        const std::set<std::string> listing = folderListing();
        key(viewer, openArticle(viewer, 0, "help.doc"), "F4");
        viewer.script("2000 close");
        {
            // Lives for the run alone and is gone before the checks read the file and its mode.
            const FilePermissionsEnforced asAUser;
            EXPECT_EQ(viewer.run(), 0);
        }
        EXPECT_EQ(readFile("help.doc"), row.replaced ? articleFile("help.doc") : "an older text\r\n");
        // Holds for both outcomes: a kept file is untouched, and a replaced one takes over the old
        // mode, such as 0764 in the last row.
        EXPECT_EQ(fs::status("help.doc").permissions(), row.mode);
        EXPECT_EQ(folderListing(), listing) << "no temporary left behind";
    }
}

// Something other than a regular file under the article's name, made by `make` in the current
// folder.
struct SpecialFileRow {
    const char* what;
    std::function<void()> make;
    fs::file_type type;  // of the name itself, not followed
};

TEST(PrintSaveToFile, SavingOverAFifoADeviceOrAFolderFailsSilentlyWithoutWaiting) {
    const SpecialFileRow rows[] = {
        {"a FIFO", [] { ::mkfifo("help.doc", 0644); }, fs::file_type::fifo},
        {"a link to a device", [] { fs::create_symlink("/dev/null", "help.doc"); }, fs::file_type::symlink},
        {"a folder", [] { fs::create_directory("help.doc"); }, fs::file_type::directory},
    };
    for (const SpecialFileRow& row : rows) {
        SCOPED_TRACE(row.what);
        ViewerMachine viewer;
        viewer.withoutMouse();
        row.make();
        // Taken after the special file is made, so that file is part of what must remain.
        const std::set<std::string> listing = folderListing();
        // Watches for a save that blocks: opening a FIFO for writing waits until something opens
        // it for reading.
        testing_support::FifoWatchdog watchdog("help.doc");
        const uint64_t opened = openArticle(viewer, 0, "help.doc");
        viewer.capture(opened - 50, "before");
        key(viewer, opened, "F4");
        viewer.capture(opened + 200, "after");
        viewer.script(std::to_string(opened + 300) + " close");
        EXPECT_EQ(viewer.run(), 0);
        EXPECT_FALSE(watchdog.fired()) << "SAVE waited on the file";
        // The screen is the same before and after F4, so the failure shows no message.
        EXPECT_EQ(differences(viewer.frame("before"), viewer.frame("after")), 0);
        // The link must still be a link, and not have been replaced by a regular file as a link to
        // an ordinary file is.
        EXPECT_EQ(fs::symlink_status("help.doc").type(), row.type);
        EXPECT_EQ(folderListing(), listing) << "no file and no temporary left behind";
    }
}

// Mode 0555, and for root, who passes over mode bits, the immutable attribute as well.
class ReadOnlyFolder {
public:
    // The mode is set first, because an immutable folder refuses a change of mode even from root.
    explicit ReadOnlyFolder(const fs::path& path) : path_(path) {
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        if (::geteuid() == 0) setImmutable(true);
    }
    // Undone in the reverse order for the same reason. The owner's bits are added to what is
    // there, so 0555 becomes 0755, whatever the mode was at the start.
    ~ReadOnlyFolder() {
        if (immutable_) setImmutable(false);
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add);
    }
    // Whether a new file really cannot be made there.
    bool holds() const {
        // Tries it for real, as the attribute may not have taken. O_EXCL keeps an existing file
        // from being opened instead, and a probe that was made is removed again, so the folder's
        // listing doesn't change.
        const fs::path probe = path_ / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    // Reads the flags first and changes one bit, so the folder's other attributes are kept.
    // Failure is not reported here; holds() is what tells whether the folder is closed.
    void setImmutable(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            // Noted only when the system accepted the change, so the destructor clears only what
            // was really set.
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
        }
        if (fd >= 0) ::close(fd);
    }

    fs::path path_;
    bool immutable_ = false;
};

// A way for the save to fail, with or without an older file that has to survive it.
struct FailedSaveRow {
    const char* what;
    std::optional<std::string> oldFile;
    bool readOnlyFolder;  // else the write fails part-way
};

TEST(PrintSaveToFile, AFailedSaveIsSilentAndLeavesTheFolderAsItWas) {
    const FailedSaveRow rows[] = {
        {"write fails part-way, no file of the name", std::nullopt, false},
        {"write fails part-way, an older file of the name", std::string("an older text\r\n"), false},
        {"read-only folder, no file of the name", std::nullopt, true},  // may skip: keep these last
        {"read-only folder, an older file of the name", std::string("an older text\r\n"), true},
    };
    for (const FailedSaveRow& row : rows) {
        SCOPED_TRACE(row.what);
        ViewerMachine viewer;
        viewer.withoutMouse();
        if (row.oldFile) writeFile("help.doc", *row.oldFile);
        const std::set<std::string> listing = folderListing();
        // Filled by a callback in the middle of the run, and so declared outside it.
        std::optional<ReadOnlyFolder> readOnly;
        if (row.readOnlyFolder) {
            // The trial folder lock is a temporary that ends with this condition, so the folder is
            // writable again before the viewer starts. A skip here ends the whole test, not just
            // the row.
            if (!ReadOnlyFolder(fs::current_path()).holds())
                GTEST_SKIP() << "this file system takes no immutable attribute, and root writes past mode 0555";
        }
        const uint64_t opened = openArticle(viewer, 0, "help.doc");
        std::optional<FileSizeLimit> sizeLimit;
        // After the start, which replaces "midas.cfg" beside the article and so needs a writable folder.
        if (row.readOnlyFolder)
            viewer.at(opened - 20, [&] { readOnly.emplace(fs::current_path()); });
        else {
            // The limit stands from 20 ms before F4 until 100 ms after it, so it covers the save
            // and is lifted before the "after" frame is captured.
            viewer.at(opened - 20, [&] { sizeLimit.emplace(100); });
            viewer.at(opened + 100, [&] { sizeLimit.reset(); });
        }
        viewer.capture(opened - 50, "before");
        key(viewer, opened, "F4");
        viewer.capture(opened + 200, "after");
        key(viewer, opened + 300, "Down");
        // The article still scrolls, so the viewer went on as usual after the failed save.
        viewer.at(opened + 600, [] { EXPECT_GT(viewerState.topLine, 0); });
        viewer.script(std::to_string(opened + 700) + " close");
        EXPECT_EQ(viewer.run(), 0);
        // Opens the folder again before the checks; it does nothing in the rows that never closed
        // it.
        readOnly.reset();
        EXPECT_EQ(differences(viewer.frame("before"), viewer.frame("after")), 0);
        EXPECT_EQ(folderListing(), listing) << "no file and no temporary left behind";
        if (row.oldFile) {
            // The listing holds only names, so an older file that was cut short or overwritten
            // shows up only here.
            EXPECT_EQ(readFile("help.doc"), *row.oldFile);
        }
    }
}

}  // namespace
