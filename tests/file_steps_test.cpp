// A file replaced whole, step by step: whichever write, fsync, link or rename fails, the folder holds the
// old file or none, never a part or a temporary; a process killed while writing leaves nothing; a file of
// another user keeps its owner. The system calls are wrapped at link time (see tests/CMakeLists.txt).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "devices/files.h"
#include "soundkit/sound_config.h"

namespace fs = std::filesystem;

namespace {

enum class Step { None, Write, Fsync, Link, Rename };
Step failing = Step::None;
bool killInstead = false;  // end the process at the step, as SIGKILL would

// True when the wrapped call is to fail (or the process to end) here.
bool strikes(Step step) {
    if (failing != step) return false;
    if (killInstead) ::_exit(99);
    failing = Step::None;
    errno = EIO;
    return true;
}

}  // namespace

extern "C" {
ssize_t __real_write(int fd, const void* bytes, size_t count);
int __real_fsync(int fd);
int __real_linkat(int fromDir, const char* from, int toDir, const char* to, int flags);
int __real_rename(const char* from, const char* to);

ssize_t __wrap_write(int fd, const void* bytes, size_t count) {
    return fd > 2 && strikes(Step::Write) ? -1 : __real_write(fd, bytes, count);
}
int __wrap_fsync(int fd) { return strikes(Step::Fsync) ? -1 : __real_fsync(fd); }
int __wrap_linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    return strikes(Step::Link) ? -1 : __real_linkat(fromDir, from, toDir, to, flags);
}
int __wrap_rename(const char* from, const char* to) { return strikes(Step::Rename) ? -1 : __real_rename(from, to); }
}

namespace {

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/file-steps-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
    }
    void TearDown() override {
        failing = Step::None;
        fs::remove_all(folder_);
    }
    std::string file(const char* name) const { return (folder_ / name).string(); }
    bool takesUnnamedFiles() const {
        const int fd = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }

    fs::path folder_;
};

// The two writers that replace a file: SAVE's and the sound configuration's.
struct Writer {
    const char* name;
    const char* file;
    std::string (*write)(const std::string& path);  // the bytes it meant to write, or "" when it failed
};

const std::string NewArticle = "the new text\r\n";

std::string saveArticle(const std::string& path) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(NewArticle.data());
    return devices::replaceFile(path.c_str(), bytes, static_cast<uint32_t>(NewArticle.size())) == 0 ? NewArticle : "";
}

std::string saveConfig(const std::string& path) {
    soundkit::SoundConfig config{};
    const soundkit::ConfigBytes bytes = soundkit::encodeConfig(config);
    if (soundkit::writeConfigFile(path.c_str(), config) != soundkit::SoundError::Ok) return "";
    return std::string(bytes.begin(), bytes.end());
}

const Writer Writers[] = {{"SAVE", "help.doc", saveArticle}, {"the configuration", "midas.cfg", saveConfig}};

TEST_F(ReplaceFile, AFailureAtAnyStepLeavesTheOldFileOrNoneAndNoTemporary) {
    for (const Writer& writer : Writers)
        for (const bool oldThere : {false, true})
            for (const Step step : {Step::Write, Step::Fsync, Step::Link, Step::Rename}) {
                SCOPED_TRACE(std::string(writer.name) + (oldThere ? ", over an old file" : ", new") + ", step " +
                             std::to_string(static_cast<int>(step)));
                fs::remove_all(folder_);
                fs::create_directory(folder_);
                if (oldThere) writeText(file(writer.file), "the old bytes");
                const auto before = listing(folder_);
                failing = step;
                const std::string written = writer.write(file(writer.file));
                const bool struck = failing == Step::None;
                failing = Step::None;
                if (step == Step::Link && !takesUnnamedFiles()) continue;  // no link made without them
                EXPECT_TRUE(struck);
                EXPECT_EQ(written, "");
                EXPECT_EQ(listing(folder_), before);
                if (oldThere) {
                    EXPECT_EQ(contentOf(file(writer.file)), "the old bytes");
                }
            }
}

TEST_F(ReplaceFile, WithNothingFailingTheFileIsReplacedAndNothingElseIsLeft) {
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.name);
        writeText(file(writer.file), "the old bytes");
        const std::string written = writer.write(file(writer.file));
        EXPECT_NE(written, "");
        EXPECT_EQ(contentOf(file(writer.file)), written);
    }
    EXPECT_EQ(listing(folder_), (std::set<std::string>{"help.doc", "midas.cfg"}));
}

TEST_F(ReplaceFile, AProcessKilledWhileWritingLeavesOnlyTheOldFile) {
    if (!takesUnnamedFiles()) GTEST_SKIP() << "this file system has no unnamed files (O_TMPFILE)";
    for (const Step step : {Step::Write, Step::Fsync}) {
        SCOPED_TRACE(static_cast<int>(step));
        writeText(file("help.doc"), "the old bytes");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            failing = step;
            killInstead = true;
            saveArticle(file("help.doc"));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(WEXITSTATUS(status), 99) << "the writer did not reach the step";
        EXPECT_EQ(listing(folder_), std::set<std::string>{"help.doc"});
        EXPECT_EQ(contentOf(file("help.doc")), "the old bytes");
    }
}

constexpr uid_t Nobody = 65534;

// Runs the save as the user nobody in a child process; its result.
std::string saveAsNobody(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setresgid(Nobody, Nobody, Nobody) != 0 || ::setresuid(Nobody, Nobody, Nobody) != 0) ::_exit(2);
        ::_exit(saveArticle(path).empty() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? NewArticle : "";
}

TEST_F(ReplaceFile, AFileOfAnotherUserKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of two users";
    // root saving over a user's file gives the replacement back to that user
    writeText(file("help.doc"), "the old bytes");
    ASSERT_EQ(::chown(file("help.doc").c_str(), Nobody, Nobody), 0);
    EXPECT_EQ(saveArticle(file("help.doc")), NewArticle);
    struct stat saved;
    ASSERT_EQ(::stat(file("help.doc").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, Nobody);
    EXPECT_EQ(saved.st_gid, Nobody);

    // a user saving over root's file that anyone may write, in a folder of the user's and in a sticky one
    for (const mode_t folderMode : {0755, 01777}) {
        SCOPED_TRACE(folderMode);
        fs::remove(file("help.doc"));
        writeText(file("help.doc"), "the old bytes, longer than the new ones");
        ASSERT_EQ(::chmod(file("help.doc").c_str(), 0666), 0);
        ASSERT_EQ(::chown(folder_.c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(::chmod(folder_.c_str(), folderMode), 0);
        if (folderMode & S_ISVTX) {
            ASSERT_EQ(::chown(folder_.c_str(), 0, 0), 0);
        }
        EXPECT_EQ(saveAsNobody(file("help.doc")), NewArticle);
        EXPECT_EQ(contentOf(file("help.doc")), NewArticle);
        ASSERT_EQ(::stat(file("help.doc").c_str(), &saved), 0);
        EXPECT_EQ(saved.st_uid, 0u);
        EXPECT_EQ(saved.st_mode & 0777, 0666u);
        EXPECT_EQ(listing(folder_), std::set<std::string>{"help.doc"});
    }
}

}  // namespace
