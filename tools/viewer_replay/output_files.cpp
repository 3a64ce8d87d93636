// Each picture is written under a temporary name and renamed, so that none is ever seen half-written
// under its own. A full disk ends the pictures: they are counted, not tried, from then on.
#include "output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "hosts/media/png_writer.h"
#include "hosts/media/temporary_file.h"

namespace replay {

namespace {
constexpr size_t FailuresTold = 3;

bool full(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }
}  // namespace

OutputFiles::OutputFiles(const std::string& outDir) : outDir_(outDir) {
    std::error_code ignored;  // a folder that cannot be made shows in the files that cannot be written
    std::filesystem::create_directories(outDir_, ignored);
}

void OutputFiles::writePicture(const std::string& name, const hosts::Frame& frame) {
    if (full_) {
        ++notWritten_;
        return;
    }
    const std::string path = outDir_ + "/" + name;
    const std::string temporary = hosts::createTemporaryBeside(path);
    if (!temporary.empty() && hosts::writePng(temporary, frame) && std::rename(temporary.c_str(), path.c_str()) == 0)
        return;
    const int why = errno;
    if (!temporary.empty()) std::remove(temporary.c_str());
    failed(path, why);
    full_ = full(why);
}

void OutputFiles::failed(const std::string& path, int error) {
    failed("cannot write " + path + ": " + std::strerror(error));
}

void OutputFiles::report() const {
    for (size_t i = 0; i < failures_.size() && i < FailuresTold; ++i)
        std::fprintf(stderr, "viewer-replay: %s\n", failures_[i].c_str());
    if (failures_.size() > FailuresTold)
        std::fprintf(stderr, "viewer-replay: and %zu more files could not be written\n",
                     failures_.size() - FailuresTold);
    if (notWritten_ > 0)
        std::fprintf(stderr, "viewer-replay: %zu more pictures were not written, the disk being full\n", notWritten_);
}

}  // namespace replay
