#include "devices/path.h"

namespace platform {

Path fullName(const Path& name) { return std::filesystem::weakly_canonical(std::filesystem::absolute(name)); }

}  // namespace platform
