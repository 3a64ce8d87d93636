// Names are drawn at random, so that runners writing into the same folder never take each other's.
#include "hosts/media/temporary_file.h"

#include <cerrno>
#include <cstdio>
#include <random>

namespace hosts {

std::string createTemporaryBeside(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path.substr(0, nameAt) + "." + path.substr(nameAt) + "." + std::to_string(random());
        if (std::FILE* file = std::fopen(name.c_str(), "wx")) {
            std::fclose(file);
            return name;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace hosts
