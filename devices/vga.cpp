// The adapter's state and the defaults a BIOS mode set loads.
#include "devices/vga.h"

#include <algorithm>

namespace platform {

namespace {

// Default attribute registers of the 16-colour modes: the EGA colours within the 64 first DAC entries.
constexpr std::array<uint8_t, 17> DefaultPaletteRegisters = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                                             0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

// DAC entry n of the default set: the EGA rgbRGB bit layout, each component 0, 21, 42 or 63.
void loadDefaultDac(std::array<uint8_t, 256 * 3>& dac) {
    dac.fill(0);
    for (int n = 0; n < 64; ++n) {
        auto level = [n](int high, int low) { return static_cast<uint8_t>(((n >> high) & 1) * 42 + ((n >> low) & 1) * 21); };
        dac[n * 3 + 0] = level(2, 5);
        dac[n * 3 + 1] = level(1, 4);
        dac[n * 3 + 2] = level(0, 3);
    }
}

}  // namespace

Vga::Vga() { setMode(TextMode80x25); }

void Vga::setMode(uint8_t mode) {
    mode_ = mode;
    selectedBytes_ = 0xFFFFFFFF;
    readMap_ = 0;
    memory_.fill(0);
    text_.fill(0x0720);  // blank cells in light grey on black
    paletteRegisters_ = DefaultPaletteRegisters;
    loadDefaultDac(dac_);
    dacWriteIndex_ = 0;
    ++changes_;
}

namespace {

uint32_t selectedBytes(uint8_t planes) {
    uint32_t bytes = 0;
    for (int p = 0; p < 4; ++p)
        if (planes & (1 << p)) bytes |= 0xFFu << (8 * p);
    return bytes;
}

}  // namespace

void Vga::setMapMask(uint8_t planes) { selectedBytes_ = selectedBytes(planes); }

void Vga::write(uint32_t offset, uint8_t value) {
    uint32_t& word = memory_[offset & (VgaPlaneBytes - 1)];
    word = (word & ~selectedBytes_) | (value * 0x01010101u & selectedBytes_);
    ++changes_;
}

namespace {

void storeSelected(uint32_t* __restrict words, const uint8_t* __restrict bytes, uint32_t count, uint32_t selected) {
    for (uint32_t i = 0; i < count; ++i) words[i] = (words[i] & ~selected) | (bytes[i] * 0x01010101u & selected);
}

void storeTwo(uint32_t* __restrict words, const uint8_t* __restrict a, uint32_t aBytes, const uint8_t* __restrict b,
              uint32_t bBytes, uint32_t count) {
    const uint32_t kept = ~(aBytes | bBytes);
    for (uint32_t i = 0; i < count; ++i)
        words[i] = (words[i] & kept) | (a[i] * 0x01010101u & aBytes) | (b[i] * 0x01010101u & bBytes);
}

}  // namespace

void Vga::writeBlock(uint32_t offset, const uint8_t* bytes, uint32_t count) {
    offset &= VgaPlaneBytes - 1;
    while (count > 0) {
        const uint32_t run = std::min(count, VgaPlaneBytes - offset);
        storeSelected(memory_.data() + offset, bytes, run, selectedBytes_);
        bytes += run;
        count -= run;
        offset = 0;
    }
    ++changes_;
}

void Vga::writeBlocks(uint32_t offset, uint32_t count, const PlaneWrite& first, const PlaneWrite& second) {
    const uint32_t secondBytes = selectedBytes(second.mapMask);
    const uint32_t firstBytes = selectedBytes(first.mapMask) & ~secondBytes;
    offset &= VgaPlaneBytes - 1;
    uint32_t done = 0;
    while (done < count) {
        const uint32_t run = std::min(count - done, VgaPlaneBytes - offset);
        storeTwo(memory_.data() + offset, first.bytes + done, firstBytes, second.bytes + done, secondBytes, run);
        done += run;
        offset = 0;
    }
    selectedBytes_ = secondBytes;
    ++changes_;
}

void Vga::setPaletteRegisters(const std::array<uint8_t, 17>& registers) {
    paletteRegisters_ = registers;
    ++changes_;
}

void Vga::setDacWriteIndex(uint8_t index) { dacWriteIndex_ = index * 3; }

void Vga::writeDacData(uint8_t value) {
    dac_[dacWriteIndex_] = value & 0x3F;
    ++changes_;
    dacWriteIndex_ = (dacWriteIndex_ + 1) % static_cast<int>(dac_.size());
}

void Vga::putText(int column, int row, uint8_t character, uint8_t attribute) {
    text_[row * TextColumns + column] = static_cast<uint16_t>(character | attribute << 8);
    ++changes_;
}

Vga& vga() {
    static Vga adapter;
    return adapter;
}

}  // namespace platform
