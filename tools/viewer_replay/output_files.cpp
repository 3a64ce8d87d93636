// A full disk fails every picture after the first; the report keeps to a few lines all the same.
#include "output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "hosts/media/png_writer.h"

namespace replay {

namespace {
constexpr size_t FailuresTold = 3;
}  // namespace

OutputFiles::OutputFiles(const std::string& outDir) : outDir_(outDir) {
    std::error_code ignored;  // a folder that cannot be made shows in the files that cannot be written
    std::filesystem::create_directories(outDir_, ignored);
}

void OutputFiles::writePicture(const std::string& name, const platform::Frame& frame) {
    const std::string path = outDir_ + "/" + name;
    if (!platform::writePng(path, frame)) failed(path, errno);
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
}

}  // namespace replay
