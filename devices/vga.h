// The VGA adapter, stood in for: four 64 KiB bit planes written through the sequencer's map mask and read
// through the graphics controller's read map select, the attribute controller's palette registers, the
// 256-entry DAC of 6-bit colours, the text-mode character buffer, and the BIOS display modes. It notes
// which scan-out rows each write changed, so that a presenter redraws only those.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace devices {

inline constexpr uint8_t TextMode80x25 = 0x03;
inline constexpr uint8_t Graphics640x480 = 0x12;
inline constexpr uint32_t VgaPlaneBytes = 65536;
inline constexpr uint32_t GraphicsRowBytes = 80;
inline constexpr int GraphicsRows = 480;
inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;
inline constexpr int TextCellRows = 16;  // scan-out rows of one text row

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
    // Whole words, every plane of each byte at once, for a writer whose map masks between them select all
    // four planes: fill(words) stores count words at words[0] to words[count - 1], offset on, and returns
    // whether any of them differs from the word that was there. The run lies within one row of 80 bytes.
    template <class Fill>
    void writeWords(uint32_t offset, [[maybe_unused]] uint32_t count, Fill&& fill) {
        assert(offset % GraphicsRowBytes + count <= GraphicsRowBytes && offset + count <= VgaPlaneBytes);
        if (fill(words(offset))) wordsChanged(offset);
    }
    // The same for a writer that stores the words in a loop of its own: the words from offset on, and the
    // note that the run of the row at offset changed.
    uint32_t* words(uint32_t offset) { return memory_.data() + offset; }
    void wordsChanged(uint32_t offset) { markPlaneRow(offset); }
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

    // Grows with every write that changes what the screen shows, and only then: a byte stored over the
    // same byte, or memory below the visible rows, is no change.
    uint64_t changeCount() const { return changes_; }
    // The change count that the last change to scan-out row y (0 to 479; 0 to 399 in text mode) left.
    uint64_t rowChange(int y) const { return rowChanges_[y] > wholeChange_ ? rowChanges_[y] : wholeChange_; }
    // The change count that the last mode set or change of colours left: every row changed then.
    uint64_t wholeChange() const { return wholeChange_; }

private:
    void markPlaneRow(uint32_t offset) {
        const uint32_t row = offset / GraphicsRowBytes;
        if (row < GraphicsRows) rowChanges_[row] = ++changes_;
    }
    void markWhole() { wholeChange_ = ++changes_; }

    uint8_t mode_ = TextMode80x25;
    uint32_t selectedBytes_ = 0xFFFFFFFF;  // the memory word's bytes that the map mask selects
    uint8_t readMap_ = 0;
    // The four planes side by side, so that a write to several planes is one store; aligned for the
    // widest stores of whole rows.
    alignas(32) std::array<uint32_t, VgaPlaneBytes> memory_{};
    std::array<uint16_t, TextColumns * TextRows> text_{};
    std::array<uint8_t, 17> paletteRegisters_{};
    std::array<uint8_t, 256 * 3> dac_{};
    int dacWriteIndex_ = 0;
    uint64_t changes_ = 1;
    uint64_t wholeChange_ = 1;  // a mode set or a colour change: every row
    std::array<uint64_t, GraphicsRows> rowChanges_{};
};

// The one adapter of the machine.
Vga& vga();

}  // namespace devices
