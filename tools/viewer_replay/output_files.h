// The runner's own files: OUTDIR, made when it is missing, the pictures written into it, and every file
// that could not be written, kept with the reason to be told once the viewer has ended.
#pragma once

#include <string>
#include <vector>

#include "hosts/frame.h"

namespace replay {

class OutputFiles {
public:
    // Makes the folder and the folders above it when they are missing, as `mkdir -p` does.
    explicit OutputFiles(const std::string& outDir);

    const std::string& outDir() const { return outDir_; }
    // Writes OUTDIR/name as a PNG; after a full disk, only counts it.
    void writePicture(const std::string& name, const hosts::Frame& frame);
    // A file that could not be written: "cannot write FILE: why".
    void failed(const std::string& message) { failures_.push_back(message); }
    void failed(const std::string& path, int error);
    // A failure told before the others, for the one file that matters most.
    void failedFirst(const std::string& message) { failures_.insert(failures_.begin(), message); }
    bool anyFailed() const { return !failures_.empty(); }
    // The failures on standard error: the first few in full, then how many more, then the pictures not
    // tried for a full disk.
    void report() const;

private:
    std::string outDir_;
    std::vector<std::string> failures_;
    bool full_ = false;
    size_t notWritten_ = 0;
};

}  // namespace replay
