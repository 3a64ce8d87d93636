// Small generated modules for the sound kit's tests, fuzz seeds and benchmark: a looping square wave
// played from the first row, in MOD or S3M format, laid out as the test needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace musictest {

// A 4-channel module with one looping square-wave sample played from the first row, in MOD format.
struct ModShape {
    std::string tag = "M.K.";
    int channels = 4;
    int patterns = 1;  // the order table reaches patterns 0 .. patterns - 1
    uint16_t sampleWords = 32;
};
std::vector<uint8_t> makeMod(const ModShape& shape = {});
inline constexpr size_t ModHeaderBytes = 1084;

// An S3M module of one sampled instrument and one pattern; the blocks after the header are laid out in
// the order given, each starting on a paragraph.
enum class S3mBlock { Instrument, Pattern, Sample };
struct S3mShape {
    std::vector<S3mBlock> layout = {S3mBlock::Instrument, S3mBlock::Pattern, S3mBlock::Sample};
    bool panTable = true;
    uint8_t sampleFlags = 1;  // 1 loop, 2 stereo, 4 16-bit
    uint32_t sampleFrames = 64;
};
struct S3mModule {
    std::vector<uint8_t> bytes;
    size_t headerEnd;  // orders, parapointers and pan table included
    size_t instrumentAt, patternAt, sampleAt;
    size_t patternBytes, sampleBytes;  // packed pattern with its length word; sample data
};
S3mModule makeS3m(const S3mShape& shape = {});

}  // namespace musictest
