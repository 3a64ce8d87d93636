// The canonical 44-byte header: "RIFF", "fmt " of 16 bytes, "data". A chunk of odd length is followed by
// one pad byte, which the next append writes over.
#include "hosts/media/wav_file.h"

#include <array>
#include <bit>
#include <vector>

namespace hosts {

namespace {

constexpr uint32_t HeaderBytes = 44;
// RIFF sizes are 32-bit: a recording stops growing before it would overflow them.
constexpr uint32_t MaxDataBytes = 0xFFFFFFFFu - HeaderBytes - 1;

void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

}  // namespace

bool WavFile::open(const std::string& path, const AudioFormat& format) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    format_ = format;
    dataBytes_ = 0;
    failed_ = false;
    writeHeader();
    return !failed_;
}

void WavFile::writeHeader() {
    std::array<uint8_t, HeaderBytes> h{};
    const uint32_t pad = dataBytes_ & 1;
    const uint32_t blockAlign = static_cast<uint32_t>(format_.frameBytes());
    std::copy_n("RIFF", 4, h.begin());
    put32(&h[4], 4 + (8 + 16) + (8 + dataBytes_ + pad));
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    put32(&h[16], 16);
    put16(&h[20], 1);  // PCM
    put16(&h[22], static_cast<uint32_t>(format_.channels));
    put32(&h[24], format_.rate);
    put32(&h[28], format_.rate * blockAlign);
    put16(&h[32], blockAlign);
    put16(&h[34], static_cast<uint32_t>(format_.bits));
    std::copy_n("data", 4, h.begin() + 36);
    put32(&h[40], dataBytes_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
}

void WavFile::append(const uint8_t* bytes, size_t count) {
    if (!file_ || count == 0 || count > MaxDataBytes - dataBytes_) return;
    std::vector<uint8_t> out(bytes, bytes + count);
    if (format_.bits == 16 && std::endian::native == std::endian::big)
        for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    if ((dataBytes_ + count) & 1) out.push_back(0);  // the pad byte of an odd-length chunk
    const bool wrote = std::fseek(file_, static_cast<long>(HeaderBytes + dataBytes_), SEEK_SET) == 0 &&
                       std::fwrite(out.data(), 1, out.size(), file_) == out.size();
    if (!wrote) {
        failed_ = true;
        return;
    }
    dataBytes_ += static_cast<uint32_t>(count);
    writeHeader();
    if (std::fflush(file_) != 0) failed_ = true;
}

bool WavFile::close() {
    if (!file_) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}

}  // namespace hosts
