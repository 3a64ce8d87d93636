// The issue built into the viewer, as an issue like any other (for writing it out as a folder).
#pragma once

#include "content/issue.h"

namespace content {

Issue builtinIssue();

}  // namespace content
