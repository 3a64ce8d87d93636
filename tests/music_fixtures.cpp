// The module builders.
#include "music_fixtures.h"

#include <algorithm>

namespace musictest {

namespace {

// Builds complete MOD and S3M modules in memory by writing fields into a zero-filled vector, so
// whatever is not set stays zero. The S3M builder walks the requested layout first to fix the
// offsets and the total size, and only then fills the bytes, since the header points at the
// blocks. The put helpers write big-endian numbers for MOD and little-endian ones for S3M, and
// leave it to the caller to stay inside the vector.
void put16le(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32le(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16le(b, at, v & 0xFFFF);
    put16le(b, at + 2, v >> 16);
}
void put16be(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
// Rounds up to a multiple of 16 and leaves a multiple alone: 134 gives 144, and 144 stays 144.
size_t paragraphAfter(size_t at) { return (at + 15) / 16 * 16; }

}  // namespace

std::vector<uint8_t> makeMod(const ModShape& shape) {
    // 64 rows of four bytes per channel, so 1024 bytes for four channels.
    const size_t patternBytes = 64 * static_cast<size_t>(shape.channels) * 4;
    const size_t sampleBytes = size_t{shape.sampleWords} * 2;
    std::vector<uint8_t> b(ModHeaderBytes + shape.patterns * patternBytes + sampleBytes, 0);
    std::copy_n("square test", 11, b.begin());
    const size_t sample = 20;
    std::copy_n("square", 6, b.begin() + sample);
    put16be(b, sample + 22, shape.sampleWords);
    b[sample + 25] = 64;                         // volume
    put16be(b, sample + 28, shape.sampleWords);  // loop the whole sample
    for (int i = 1; i < 31; ++i) put16be(b, 20 + i * 30 + 28, 1);
    b[950] = static_cast<uint8_t>(shape.patterns);
    b[951] = 127;
    // The table has 128 entries between 952 and the tag at 1080, so shape.patterns must not exceed
    // 128. Entries left at zero name pattern 0 and do not raise the highest number.
    for (int i = 0; i < shape.patterns; ++i) b[952 + i] = static_cast<uint8_t>(i);
    std::copy_n(shape.tag.begin(), 4, b.begin() + 1080);
    // Row 0, channel 0 of every pattern: sample 1 at period 428.
    for (int p = 0; p < shape.patterns; ++p) {
        const size_t cell = ModHeaderBytes + p * patternBytes;
        // The period is split over two bytes: 428 is 0x1AC, giving 01 and AC.
        b[cell] = 428 >> 8;
        b[cell + 1] = 428 & 0xFF;
        b[cell + 2] = 1 << 4;
    }
    const size_t data = ModHeaderBytes + shape.patterns * patternBytes;
    // Eight bytes low, then eight high: a cycle of 16 bytes, four of them in the default 64-byte
    // sample.
    for (size_t i = 0; i < sampleBytes; ++i) b[data + i] = static_cast<uint8_t>((i / 8) % 2 ? 64 : -64);
    return b;
}

S3mModule makeS3m(const S3mShape& shape) {
    S3mModule m{};
    const size_t orders = 2;
    // Two orders, one instrument pointer and one pattern pointer follow the 96-byte header, so it
    // ends at 134 with the pan table and at 102 without.
    m.headerEnd = 96 + orders + 2 + 2 + (shape.panTable ? 32 : 0);
    const size_t channelsOfData = shape.sampleFlags & 2 ? 2 : 1;
    const size_t bytesPerValue = shape.sampleFlags & 4 ? 2 : 1;
    m.sampleBytes = shape.sampleFrames * channelsOfData * bytesPerValue;
    // The length word, four bytes for row 0 with its end mark, and 63 more end marks: 69 bytes.
    m.patternBytes = 2 + 4 + 63;
    size_t at = m.headerEnd;
    // The layout must name all three blocks, as one left out keeps offset 0 and would be written
    // over the header. By default the instrument lands at 144, the pattern at 224 and the sample
    // at 304, for 368 bytes in all.
    for (const S3mBlock block : shape.layout) {
        at = paragraphAfter(at);
        switch (block) {
        case S3mBlock::Instrument:
            m.instrumentAt = at;
            at += 80;
            break;
        case S3mBlock::Pattern:
            m.patternAt = at;
            at += m.patternBytes;
            break;
        case S3mBlock::Sample:
            m.sampleAt = at;
            at += m.sampleBytes;
            break;
        }
    }
    std::vector<uint8_t>& b = m.bytes;
    b.assign(at, 0);
    std::copy_n("square test", 11, b.begin());
    b[28] = 0x1A;
    b[29] = 16;
    put16le(b, 32, orders);
    put16le(b, 34, 1);
    put16le(b, 36, 1);
    put16le(b, 40, 0x1320);
    put16le(b, 42, 2);  // unsigned samples
    std::copy_n("SCRM", 4, b.begin() + 44);
    b[48] = 64;
    b[49] = 6;
    b[50] = 125;
    b[51] = 0x80 | 48;
    b[53] = shape.panTable ? 252 : 0;
    for (int c = 0; c < 32; ++c) b[64 + c] = c == 0 ? 0 : c == 1 ? 8 : 255;
    b[96] = 0;
    b[97] = 255;
    // Pointers count in units of 16 bytes, so the default 144 is stored as 9. This is exact only
    // because each block starts on a paragraph.
    put16le(b, 98, static_cast<uint32_t>(m.instrumentAt / 16));
    put16le(b, 100, static_cast<uint32_t>(m.patternAt / 16));
    if (shape.panTable)
        for (int c = 0; c < 32; ++c) b[102 + c] = static_cast<uint8_t>(0x20 | (c == 1 ? 12 : 3));

    const size_t ins = m.instrumentAt;
    b[ins] = 1;
    std::copy_n("square.smp", 10, b.begin() + ins + 1);
    const size_t paragraph = m.sampleAt / 16;
    // The sample's paragraph takes 24 bits, with the top byte ahead of the little-endian low word.
    b[ins + 13] = static_cast<uint8_t>(paragraph >> 16);
    put16le(b, ins + 14, paragraph & 0xFFFF);
    put32le(b, ins + 16, shape.sampleFrames);
    put32le(b, ins + 20, 0);
    put32le(b, ins + 24, shape.sampleFrames);
    b[ins + 28] = 64;
    b[ins + 31] = shape.sampleFlags;
    put32le(b, ins + 32, 8363);
    std::copy_n("square", 6, b.begin() + ins + 48);
    std::copy_n("SCRS", 4, b.begin() + ins + 76);

    const size_t pat = m.patternAt;
    put16le(b, pat, static_cast<uint32_t>(m.patternBytes));
    b[pat + 2] = 0x20;  // channel 0: note and instrument
    b[pat + 3] = 0x40;  // C-4
    b[pat + 4] = 1;
    // The end-of-row bytes of all 64 rows are the zeros already there.

    for (size_t i = 0; i < m.sampleBytes / bytesPerValue; ++i) {
        const bool high = (i / 8) % 2;
        if (bytesPerValue == 1)
            b[m.sampleAt + i] = high ? 192 : 64;
        else
            put16le(b, m.sampleAt + 2 * i, high ? 49152 : 16384);
    }
    return m;
}

}  // namespace musictest
