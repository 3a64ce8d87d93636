// The console's picture in the order of the canvas's ImageData: R, G, B and A bytes a pixel.
#pragma once

#include <cstdint>
#include <memory>

#include "hosts/host.h"
#include "hosts/screen_geometry.h"

namespace hosts {

// The console writes the rows that changed into this memory as 0x00RRGGBB words, and each run of them is
// turned into the canvas's order in place, so a refresh converts only what changed. The memory starts
// unwritten, as a picture of a new height comes whole.
class CanvasRows final : public PictureRows {
public:
    uint32_t* beginRows(int height, int first, int count, int& pitch) override;
    void endRows() override;

    // The whole picture, ScreenWidth x height() pixels.
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.get()); }
    int height() const { return height_; }

private:
    std::unique_ptr<uint32_t[]> pixels_{new uint32_t[ScreenWidth * ScreenHeight]};
    int height_ = 0;
    int first_ = 0;
    int count_ = 0;
};

}  // namespace hosts
