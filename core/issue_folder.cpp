/*
 * Shows, checks or exports an issue folder, with content::readIssue doing the reading and an empty
 * problem list deciding whether each command goes on. Showing passes the issue to the content side
 * and points the tunes at the same folder, while checking adds the sound kit's verdict on the
 * tunes. Exporting fills a temporary folder first and moves it into place as its last step. The
 * helpers hand problems back as text, and the commands print them and turn them into a result or
 * exit code.
 */
#include "core/issue_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/builtin_issue.h"
#include "content/issue_in_force.h"
#include "content/issue_reader.h"
#include "content/issue_writer.h"
#include "core/tunes.h"
#include "devices/dos_files.h"
#include "devices/folders.h"

namespace core {
namespace {

using devices::Path;

void tell(const Path& folder, const std::vector<std::string>& problems) {
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", content::inFolder(folder, problem).c_str());
}

// The two codes that belong to the devices layer are caught first; any other number is read as an
// errno value, which is what generic_category expects.
std::string reason(int error) {
    switch (error) {
    case devices::NotFolder:
        return "not a folder";
    case devices::FolderNotEmpty:
        return "not empty, so not written into";
    default:
        return std::generic_category().message(error);
    }
}

// The tune file of the folder as the sound kit finds it (in any letter case).
std::string tuneIn(const Path& folder, const char* name) {
    // An empty folder stands for the current one, so the bare name is looked up there.
    return devices::resolveDosName(folder.empty() ? name : (folder / name).string());
}

// A problem for each tune the sound kit would refuse when it plays the folder's issue, in its own words.
std::vector<std::string> tuneProblems(const Path& folder) {
    std::vector<std::string> problems;
    for (const core::Tune& tune : core::TuneTable) {
        // A refused tune does not end the loop, so one check lists every tune that needs
        // attention.
        const soundkit::SoundError error =
            soundkit::soundCheckModule(tuneIn(folder, tune.fileName).c_str(), tune.player);
        if (error != soundkit::SoundError::Ok) {
            problems.push_back(std::string(tune.fileName) + ": " + soundkit::soundErrorText(error));
        }
    }
    return problems;
}

// Where the tunes come from: the folder of the issue exported, the current folder, the installation's.
std::vector<Path> tuneSources(const std::optional<Path>& from) {
    std::vector<Path> sources;
    if (from) sources.push_back(*from);
    // The empty path is the current folder, both to tuneIn and to the message fillFolder builds.
    sources.emplace_back();
    const std::string program = devices::programFolder();
    if (!program.empty()) sources.push_back(Path(program) / DISKMAG_TUNES_FROM_BIN);
    return sources;
}

// The issue's files and its tunes written into the new folder `made`; the problems, none when whole.
std::vector<std::string> fillFolder(const content::Issue& issue, const std::optional<Path>& from, const Path& made) {
    if (std::vector<std::string> problems = writeIssueFiles(issue, made); !problems.empty()) return problems;
    const std::vector<Path> sources = tuneSources(from);
    for (const core::Tune& tune : core::TuneTable) {
        // Starting from ENOENT lets the loop begin, and only ENOENT sends it on to the next
        // source. Success or any other error, such as a full disk, ends the search at once.
        int error = ENOENT;
        for (size_t i = 0; i < sources.size() && error == ENOENT; ++i) {
            error = devices::copyToNewFile(tuneIn(sources[i], tune.fileName).c_str(), (made / tune.fileName).c_str());
        }
        if (error == ENOENT) {
            std::string places;
            for (size_t i = 0; i < sources.size(); ++i) {
                // With three sources this reads "DIR, the current folder nor in BIN"; with two,
                // "the current folder nor in BIN".
                places += i == 0 ? "" : i + 1 == sources.size() ? " nor in " : ", ";
                places += sources[i].empty() ? "the current folder" : sources[i].lexically_normal().string();
            }
            return {std::string(tune.fileName) + ": not found in " + places};
        }
        if (error) return {std::string(tune.fileName) + ": cannot be written (" + reason(error) + ")"};
    }
    return {};
}

}  // namespace

std::vector<std::string> writeIssueFiles(const content::Issue& issue, const Path& folder) {
    // A folder that already exists is accepted here, as exportIssue passes one just made, but an
    // existing "articles" inside it is reported as a problem.
    if (const int error = devices::makeFolder(folder.c_str()); error && error != EEXIST) return {".: " + reason(error)};
    if (const int error = devices::makeFolder((folder / "articles").c_str())) return {"articles: " + reason(error)};
    for (const content::IssueFile& file : content::issueFiles(issue)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.bytes.data());
        // The first failure ends the writing and leaves the earlier files behind; exportIssue
        // clears them by removing the whole folder.
        if (const int error = devices::writeNewFile((folder / file.path).c_str(), bytes, file.bytes.size())) {
            return {file.path + ": cannot be written (" + reason(error) + ")"};
        }
    }
    return {};
}

bool showIssueFolder(const Path& folder) {
    content::IssueReading reading = content::readIssue(folder);
    tell(folder, reading.problems);
    tell(folder, reading.warnings);
    // Nothing has been changed up to here, so a refused folder leaves the issue and the tune
    // folder as they were. Warnings alone do not refuse it.
    if (!reading.problems.empty()) return false;
    content::bringIn(std::move(reading.issue));
    core::setTuneFolder(folder.string());
    return true;
}

int checkIssueFolder(const Path& folder, Tunes tunes) {
    content::IssueReading reading = content::readIssue(folder);
    // A first problem starting with ".:" concerns the folder itself, not a file in it. The tunes
    // are then skipped, since each would only fail for the same cause.
    const bool folderThere = reading.problems.empty() || reading.problems.front().compare(0, 2, ".:") != 0;
    if (tunes == Tunes::Checked && folderThere) {
        for (std::string& problem : tuneProblems(folder)) reading.problems.push_back(std::move(problem));
    }
    tell(folder, reading.problems);
    tell(folder, reading.warnings);
    if (!reading.problems.empty()) return 1;
    std::printf("%s: %s\n", folder.string().c_str(), content::issueSummary(reading.issue).c_str());
    return 0;
}

int exportIssue(const std::optional<Path>& from, const Path& to) {
    content::IssueReading reading;
    if (from) {
        reading = content::readIssue(*from);
        tell(*from, reading.problems);
        if (!reading.problems.empty()) return 2;
    } else {
        reading.issue = content::builtinIssue();
    }
    // Written whole beside its place first, so that an interrupted export leaves the name as it was.
    if (const int error = devices::checkFolderPlace(to.c_str())) {
        tell(to, {".: " + reason(error)});
        return 1;
    }
    std::string made;
    if (const int error = devices::makeFolderBeside(to.c_str(), made)) {
        tell(to, {".: cannot be made (" + reason(error) + ")"});
        return 1;
    }
    std::vector<std::string> problems = fillFolder(reading.issue, from, made);
    if (problems.empty()) {
        // A failed move lands in the same list as a failed fill, so the cleanup and the exit code
        // below serve both.
        if (const int error = devices::moveFolderInto(made.c_str(), to.c_str())) problems = {".: " + reason(error)};
    }
    // Only after a failure is there still a temporary folder to remove; after success it has
    // become `to`.
    if (!problems.empty()) devices::removeFolder(made.c_str());
    tell(to, problems);
    return problems.empty() ? 0 : 1;
}

}  // namespace core
