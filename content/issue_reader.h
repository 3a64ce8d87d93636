// Reading an issue folder (the layout of data/) under the issue's rules. Every file is checked, so one
// reading reports every problem, each as "FILE:LINE: what is wrong (the limit)" with FILE inside the folder.
#pragma once

#include <string>
#include <vector>

#include "content/issue.h"
#include "devices/path.h"

namespace content {

struct IssueReading {
    Issue issue;                        // whole only when there are no problems
    std::vector<std::string> problems;  // in the order of the folder's files
    std::vector<std::string> warnings;  // for an issue without problems: what still deserves a look
};

IssueReading readIssue(const devices::Path& folder);

// "17 articles, 46464 bytes, 1253 lines": the articles' count, stored size and lines as an editor counts.
std::string issueSummary(const Issue& issue);

// The problem as seen from outside the folder: "FOLDER/FILE:LINE: ..." (and "FOLDER: ..." for one of
// the folder itself, given as ".: ...").
std::string inFolder(const devices::Path& folder, const std::string& problem);

}  // namespace content
