// diskmag --publish: the issue (built-in, or --issue's folder) for the web, with no compiler: into a
// site folder as SITE/NAME/ beside the site's shelf SITE/index.html and the viewer's files, which every
// issue of the site shares; or, for a target ending in ".html", as one self-contained HTML file.
#pragma once

#include <optional>

#include "devices/path.h"

namespace core {

// The folder's problems (exit 1, nothing written) as --check tells them; 1 with "diskmag: ..." when the
// page or the target will not do; 0 when published. `page` is a built page (tools/build-web's site).
int publishIssue(const std::optional<devices::Path>& from, const devices::Path& target, const devices::Path& page);

// The built page that ships with the viewer, share/diskmag/web of its installation.
devices::Path installedPage();

}  // namespace core
