// The adapter's state and the defaults a BIOS mode set loads.
#include "devices/vga.h"

#include <algorithm>

namespace devices {

namespace {

// Default attribute registers of the 16-colour modes: the EGA colours within the 64 first DAC entries.
constexpr std::array<uint8_t, 17> DefaultPaletteRegisters = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                                             0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

// DAC entry n of the default set: the EGA rgbRGB bit layout, each component 0, 21, 42 or 63.
void loadDefaultDac(std::array<uint8_t, 256 * 3>& dac) {
    dac.fill(0);
    for (int n = 0; n < 64; ++n) {
        auto level = [n](int high, int low) {
            return static_cast<uint8_t>(((n >> high) & 1) * 42 + ((n >> low) & 1) * 21);
        };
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
    markWhole();
}

namespace {

uint32_t selectedBytes(uint8_t planes) {
    uint32_t bytes = 0;
    for (int p = 0; p < 4; ++p)
        if (planes & (1 << p)) bytes |= 0xFFu << (8 * p);
    return bytes;
}

// Stores the bytes into the selected planes of the words; true when any word changed.
bool storeSelected(uint32_t* __restrict words, const uint8_t* __restrict bytes, uint32_t count, uint32_t selected) {
    uint32_t changed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t word = (words[i] & ~selected) | (bytes[i] * 0x01010101u & selected);
        changed |= word ^ words[i];
        words[i] = word;
    }
    return changed != 0;
}

}  // namespace

void Vga::setMapMask(uint8_t planes) { selectedBytes_ = selectedBytes(planes); }

void Vga::write(uint32_t offset, uint8_t value) {
    offset &= VgaPlaneBytes - 1;
    if (storeSelected(&memory_[offset], &value, 1, selectedBytes_)) markPlaneRow(offset);
}

void Vga::writeBlock(uint32_t offset, const uint8_t* bytes, uint32_t count) {
    offset &= VgaPlaneBytes - 1;
    while (count > 0) {  // row by row, so that each changed row is noted
        const uint32_t run = std::min({count, GraphicsRowBytes - offset % GraphicsRowBytes, VgaPlaneBytes - offset});
        if (storeSelected(memory_.data() + offset, bytes, run, selectedBytes_)) markPlaneRow(offset);
        bytes += run;
        count -= run;
        offset = (offset + run) & (VgaPlaneBytes - 1);
    }
}

void Vga::setPaletteRegisters(const std::array<uint8_t, 17>& registers) {
    if (registers == paletteRegisters_) return;
    paletteRegisters_ = registers;
    markWhole();
}

void Vga::setDacWriteIndex(uint8_t index) { dacWriteIndex_ = index * 3; }

void Vga::writeDacData(uint8_t value) {
    uint8_t& component = dac_[dacWriteIndex_];
    dacWriteIndex_ = (dacWriteIndex_ + 1) % static_cast<int>(dac_.size());
    if (component == (value & 0x3F)) return;
    component = value & 0x3F;
    markWhole();
}

void Vga::putText(int column, int row, uint8_t character, uint8_t attribute) {
    uint16_t& cell = text_[row * TextColumns + column];
    const auto written = static_cast<uint16_t>(character | attribute << 8);
    if (cell == written) return;
    cell = written;
    ++changes_;
    for (int y = row * TextCellRows; y < (row + 1) * TextCellRows; ++y) rowChanges_[y] = changes_;
}

Vga& vga() {
    static Vga adapter;
    return adapter;
}

}  // namespace devices
