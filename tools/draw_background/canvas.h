// The 640 x 480 x 16-colour drawing surface and the shading helpers every part of the picture uses.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/screen_geometry.h"

namespace background {

using hosts::ScreenHeight;
using hosts::ScreenWidth;

// The default DAC palette (6-bit values), index k = colour k.
extern const std::array<std::array<uint8_t, 3>, 16> VgaPalette;

// Colour index of brightness rank 0 (black) .. 15 (white). The palettes the reader can switch to keep
// this order, so every shade is chosen by rank, never by index.
uint8_t shade(int rank);

class Canvas {
public:
    Canvas();
    void set(int x, int y, uint8_t colour);
    uint8_t get(int x, int y) const;
    // Inclusive corners, clipped to the screen.
    void fillRect(int x0, int y0, int x1, int y1, uint8_t colour);
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    std::vector<uint8_t> pixels_;
};

// Ordered-dither threshold in [0, 1) for the 8 x 8 Bayer matrix.
double bayer(int x, int y);
// A continuous brightness rank (0 .. 15) turned into a real shade by ordered dither.
uint8_t ditherShade(double rank, int x, int y);
// Smooth deterministic value noise in [0, 1]; cells are `cell` pixels wide.
double valueNoise(double x, double y, double cell, uint32_t seed);
double clamp01(double v);
double smoothStep(double edge0, double edge1, double v);

// Bevelled rectangle edges, rings listed from the outermost inwards. A raised edge has light top-left
// ranks and dark bottom-right ones, a sunken edge the other way round. Corners split on the diagonal.
struct BevelRing {
    int topLeftRank;
    int bottomRightRank;
};
void drawBevel(Canvas& canvas, int x0, int y0, int x1, int y1, const std::vector<BevelRing>& rings);

}  // namespace background
