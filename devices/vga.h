// The VGA adapter, stood in for: four 64 KiB bit planes written through the sequencer's map mask and read
// through the graphics controller's read map select, the attribute controller's palette registers, the
// 256-entry DAC of 6-bit colours, the text-mode character buffer, and the BIOS display modes.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr uint8_t TextMode80x25 = 0x03;
inline constexpr uint8_t Graphics640x480 = 0x12;
inline constexpr uint32_t VgaPlaneBytes = 65536;
inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;

class Vga {
public:
    Vga();

    // BIOS video function 00h: the mode comes into force with its default registers and a clear screen.
    void setMode(uint8_t mode);
    // BIOS video function 0Fh.
    uint8_t mode() const { return mode_; }

    void setMapMask(uint8_t planes);
    void setReadMap(uint8_t plane) { readMap_ = plane & 0x03; }

    // A byte written through the map mask into every selected plane.
    void write(uint32_t offset, uint8_t value);
    // The same for a run of bytes; offsets wrap within the plane.
    void writeBlock(uint32_t offset, const uint8_t* bytes, uint32_t count);
    // Two runs written to the same offsets through two map masks, as two writeBlock calls one after the
    // other would, in one pass over the display memory. The map mask is left at the second one.
    struct PlaneWrite {
        uint8_t mapMask;
        const uint8_t* bytes;
    };
    void writeBlocks(uint32_t offset, uint32_t count, const PlaneWrite& first, const PlaneWrite& second);
    uint8_t read(uint32_t offset) const { return planeByte(readMap_, offset); }

    // BIOS video function 1002h: 16 palette registers and the border colour.
    void setPaletteRegisters(const std::array<uint8_t, 17>& registers);
    // Ports 3C8h and 3C9h: a write index, then red, green, blue per colour, auto-incrementing.
    void setDacWriteIndex(uint8_t index);
    void writeDacData(uint8_t value);

    // Text mode: character and attribute words at B800:0, character in the low byte.
    void putText(int column, int row, uint8_t character, uint8_t attribute);
    uint16_t textCell(int column, int row) const { return text_[row * TextColumns + column]; }

    uint8_t planeByte(int plane, uint32_t offset) const {
        return static_cast<uint8_t>(memory_[offset & (VgaPlaneBytes - 1)] >> (8 * plane));
    }
    // The display memory as the scan-out reads it: one word per byte offset, plane p in its byte p.
    const uint32_t* memory() const { return memory_.data(); }
    uint8_t paletteRegister(int i) const { return paletteRegisters_[i]; }
    // DAC entry as 6-bit red, green, blue.
    const uint8_t* dacColour(int i) const { return &dac_[i * 3]; }

    // Grows with every write to what the screen shows: a presenter need look no further while it stands
    // still (bytes written back as they were also count, so it compares before presenting again).
    uint64_t changeCount() const { return changes_; }

private:
    uint8_t mode_ = TextMode80x25;
    uint32_t selectedBytes_ = 0xFFFFFFFF;  // the memory word's bytes that the map mask selects
    uint8_t readMap_ = 0;
    // The four planes side by side, so that a write to several planes is one store.
    std::array<uint32_t, VgaPlaneBytes> memory_{};
    std::array<uint16_t, TextColumns * TextRows> text_{};
    std::array<uint8_t, 17> paletteRegisters_{};
    std::array<uint8_t, 256 * 3> dac_{};
    int dacWriteIndex_ = 0;
    uint64_t changes_ = 1;
};

// The one adapter of the machine.
Vga& vga();

}  // namespace platform
