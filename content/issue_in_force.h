// Putting an issue read at run time in place of the one in force: its content goes into the viewer's
// state (or is pointed at from there) as the built-in issue's is at start.
#pragma once

#include "content/issue.h"

namespace content {

// Before the viewer starts; the issue is kept in memory for as long as it is in force. Offsets of the
// directory are left to the start-up, as for the built-in issue.
void bringIn(Issue issue);

}  // namespace content
