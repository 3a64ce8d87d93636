/*
 * The name is made absolute first, so a missing relative one still comes out rooted.
 */
#include "devices/path.h"

namespace devices {

Path fullName(const Path& name) { return std::filesystem::weakly_canonical(std::filesystem::absolute(name)); }

}  // namespace devices
