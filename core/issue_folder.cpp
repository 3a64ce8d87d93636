#include "core/issue_folder.h"

#include <cstdio>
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

void tell(const platform::Path& folder, const std::vector<std::string>& problems) {
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", content::inFolder(folder, problem).c_str());
}

// The tunes of the folder (the current one when empty) copied into `to`; the names of those not found.
std::vector<std::string> copyTunes(const platform::Path& from, const platform::Path& to) {
    std::vector<std::string> problems;
    for (const music::Tune& tune : music::TuneTable) {
        const std::string source =
            platform::resolveDosName(from.empty() ? tune.fileName : (from / tune.fileName).string());
        if (!platform::isPlainFile(source)) continue;  // a folder may do without its tunes
        if (!platform::copyToNewFile(source, to / tune.fileName))
            problems.push_back(std::string(tune.fileName) + ": cannot be written");
    }
    return problems;
}

}  // namespace

bool showIssueFolder(const platform::Path& folder) {
    content::IssueReading reading = content::readIssue(folder);
    if (!reading.problems.empty()) {
        tell(folder, reading.problems);
        return false;
    }
    content::bringIn(std::move(reading.issue));
    music::setTuneFolder(folder.string());
    return true;
}

int checkIssueFolder(const platform::Path& folder) {
    const content::IssueReading reading = content::readIssue(folder);
    tell(folder, reading.problems);
    if (!reading.problems.empty()) return 1;
    std::printf("%s: %s\n", folder.string().c_str(), content::issueSummary(reading.issue).c_str());
    return 0;
}

int exportIssue(const std::optional<platform::Path>& from, const platform::Path& to) {
    content::IssueReading reading;
    if (from) {
        reading = content::readIssue(*from);
        tell(*from, reading.problems);
        if (!reading.problems.empty()) return 2;
    } else {
        reading.issue = content::builtinIssue();
    }
    std::vector<std::string> problems = content::writeIssue(reading.issue, to);
    if (problems.empty()) problems = copyTunes(from.value_or(platform::Path()), to);
    tell(to, problems);
    return problems.empty() ? 0 : 1;
}

}  // namespace core
