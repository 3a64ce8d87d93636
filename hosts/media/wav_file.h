// A RIFF WAVE file of PCM frames written as they come. The header's sizes are brought up to date at every
// append, so the file is whole however the process ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "hosts/audio_backend.h"

namespace hosts {

class WavFile {
public:
    WavFile() = default;
    ~WavFile() { close(); }
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // Creates or truncates the file; false when it cannot be written.
    bool open(const std::string& path, const AudioFormat& format);
    // Frames in the output's format (16-bit words native-endian, as the output has them).
    void append(const uint8_t* bytes, size_t count);
    // False when any write failed since the file was opened.
    bool close();
    bool isOpen() const { return file_ != nullptr; }

private:
    void writeHeader();

    std::FILE* file_ = nullptr;
    AudioFormat format_;
    uint32_t dataBytes_ = 0;
    bool failed_ = false;
};

}  // namespace hosts
