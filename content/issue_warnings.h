// What a maker would want to know about an issue that keeps the rules: text the window cuts off, and
// characters the reading font draws as nothing. Each as "FILE:LINE:COLUMN: warning: what".
#pragma once

#include <string>
#include <vector>

#include "content/issue.h"

namespace content {

std::vector<std::string> issueWarnings(const Issue& issue);

}  // namespace content
