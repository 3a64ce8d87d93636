// What a presenter has shown of the adapter, to find the scan-out rows that now differ from it: those
// the adapter noted as changed since, less those whose bytes were only written back as they were (the
// pointer lifted and drawn again at the same place changes bytes and restores them in one tick).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "devices/vga.h"

namespace devices {

class ShownPicture {
public:
    // Nothing shown yet: the adapter as it powers up is no picture.
    explicit ShownPicture(const Vga& adapter) : change_(adapter.changeCount()) {}

    // Calls show(first, count) for every run of rows that differs from what was shown, top to bottom,
    // and takes them as shown. Returns whether there was any.
    bool update(const Vga& adapter, const std::function<void(int first, int count)>& show);
    // The rows of the picture shown; 0 before the first.
    int height() const { return height_; }

private:
    // Whether row y differs from what was shown; takes it as shown.
    bool rowDiffers(const Vga& adapter, int y);

    uint64_t change_;
    int height_ = 0;
    uint8_t mode_ = 0;
    std::vector<uint32_t> memory_ = std::vector<uint32_t>(GraphicsRows * GraphicsRowBytes);  // graphics rows shown
};

}  // namespace devices
