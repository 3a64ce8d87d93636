// The adapter's state and the defaults a BIOS mode set loads.
#include "platform/vga.h"

#include <cstring>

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
    mapMask_ = 0x0F;
    readMap_ = 0;
    for (auto& p : planes_) p.fill(0);
    text_.fill(0x0720);  // blank cells in light grey on black
    paletteRegisters_ = DefaultPaletteRegisters;
    loadDefaultDac(dac_);
    dacWriteIndex_ = 0;
    ++changes_;
}

void Vga::write(uint32_t offset, uint8_t value) {
    offset &= VgaPlaneBytes - 1;
    for (int p = 0; p < 4; ++p)
        if (mapMask_ & (1 << p)) planes_[p][offset] = value;
    ++changes_;
}

void Vga::writeBlock(uint32_t offset, const uint8_t* bytes, uint32_t count) {
    offset &= VgaPlaneBytes - 1;
    const uint32_t first = count < VgaPlaneBytes - offset ? count : VgaPlaneBytes - offset;
    for (int p = 0; p < 4; ++p) {
        if (!(mapMask_ & (1 << p))) continue;
        std::memcpy(planes_[p].data() + offset, bytes, first);
        if (first < count) std::memcpy(planes_[p].data(), bytes + first, count - first);
    }
    ++changes_;
}

void Vga::setPaletteRegisters(const std::array<uint8_t, 17>& registers) {
    paletteRegisters_ = registers;
    ++changes_;
}

void Vga::setDacWriteIndex(uint8_t index) { dacWriteIndex_ = index * 3; }

void Vga::writeDacData(uint8_t value) {
    dac_[dacWriteIndex_] = value & 0x3F;
    dacWriteIndex_ = (dacWriteIndex_ + 1) % static_cast<int>(dac_.size());
    ++changes_;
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
