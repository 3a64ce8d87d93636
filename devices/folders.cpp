/*
 * Checks, makes, lists and removes folders, and lets a new folder be filled under a temporary name
 * before it takes its real one. makeFolderBeside creates that folder next to the target and
 * moveFolderInto renames it into place, which works only while the target is absent or an empty
 * folder. checkFolderPlace tests the same condition without changing anything. Outcomes are 0, an
 * errno, or the codes NotFolder and FolderNotEmpty.
 */
#include "devices/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace devices {
namespace {

int removeEntry(const char* name, const struct stat*, int, struct FTW*) {
    ::remove(name);
    // Zero keeps the walk going, so one entry that cannot be removed does not stop the rest from
    // being deleted.
    return 0;
}

// Works on the text alone: "a/b/" gives "a", "/a" gives "/", and "a" gives ".".
std::string parentOf(const std::string& name) {
    std::string path = name;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int checkFolder(const char* name) {
    struct stat status;
    if (::stat(name, &status) != 0) return errno;
    return S_ISDIR(status.st_mode) ? 0 : NotFolder;
}

int checkFolderPlace(const char* name) {
    const int folder = checkFolder(name);
    if (folder == ENOENT) {
        struct stat link;
        return ::lstat(name, &link) == 0 ? EEXIST : 0;  // a dangling symbolic link is something
    }
    if (folder != 0) return folder;
    DIR* entries = ::opendir(name);
    if (!entries) return errno;
    int outcome = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..") {
            // Even an empty folder lists "." and "..", so the first other name settles it.
            outcome = FolderNotEmpty;
            break;
        }
    }
    ::closedir(entries);
    return outcome;
}

int makeFolderBeside(const char* target, std::string& made) {
    std::string path = target;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "out/issue/" this makes "out/.issue.part-XXXXXX": the same parent keeps the later rename
    // on one file system.
    std::string temporary = folder + "." + name + ".part-XXXXXX";
    if (!::mkdtemp(temporary.data())) return errno;
    // Set before the permissions are changed, so that after a failing chmod the caller still knows
    // which folder to remove.
    made = temporary;
    // mkdtemp keeps the folder to its owner; the finished one gets the permissions any new folder gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::chmod(temporary.c_str(), 0777 & ~mask) == 0 ? 0 : errno;
}

int makeFolder(const char* name) { return ::mkdir(name, 0777) == 0 ? 0 : errno; }

int makeTemporaryFolder(const char* prefix, std::string& made) {
    std::string temporary = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (!::mkdtemp(temporary.data())) return errno;
    made = temporary;
    return 0;
}

int moveFolderInto(const char* made, const char* target) {
    // rename itself replaces an empty folder and refuses a filled one, so nothing can slip in
    // between a check and the move.
    if (::rename(made, target) == 0) {
        // The new name is kept by the folder that holds it.
        const int parent = ::open(parentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The move is already done, so failing to open or sync the parent does not turn it into an
        // error.
        if (parent >= 0) {
            ::fsync(parent);
            ::close(parent);
        }
        return 0;
    }
    // POSIX lets a system report a filled target with either code.
    return errno == ENOTEMPTY || errno == EEXIST ? FolderNotEmpty : errno;
}

std::vector<std::string> folderNames(const char* name) {
    std::vector<std::string> names;
    DIR* entries = ::opendir(name);
    if (!entries) return names;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..") names.push_back(entryName);
    }
    ::closedir(entries);
    return names;
}

std::vector<std::string> regularFileNames(const char* name) {
    std::vector<std::string> names;
    for (std::string& entry : folderNames(name))
        if (isRegularFile((std::string(name) + "/" + entry).c_str())) names.push_back(std::move(entry));
    // readdir promises no order; sorting makes the result the same on every file system.
    std::sort(names.begin(), names.end());
    return names;
}

bool holdsNothing(const char* name) {
    struct stat status;
    // A name that cannot be reached, a dangling link included, counts as holding nothing.
    if (::stat(name, &status) != 0) return true;
    if (S_ISREG(status.st_mode)) return status.st_size == 0;
    return S_ISDIR(status.st_mode) && checkFolderPlace(name) == 0;
}

// FTW_DEPTH visits contents before their folder, which must be empty to be removed; FTW_PHYS
// removes symbolic links themselves and leaves their targets alone.
void removeFolder(const char* name) { ::nftw(name, removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::string programFolder() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    // readlink writes no terminating zero, so the string is built from the returned length.
    return parentOf(std::string(path, static_cast<size_t>(length)));
}

}  // namespace devices
