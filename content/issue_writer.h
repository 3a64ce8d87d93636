// An issue as the files of a folder of the layout the reader takes, so that an editor starts from an
// issue that works. Reading the files back gives the same issue.
#pragma once

#include <string>
#include <vector>

#include "content/issue.h"

namespace content {

struct IssueFile {
    std::string path;  // inside the folder; articles/ is the only folder in it
    std::string bytes;
};

std::vector<IssueFile> issueFiles(const Issue& issue);

}  // namespace content
