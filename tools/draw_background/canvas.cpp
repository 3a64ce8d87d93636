/*
 * Holds the picture as one colour index a pixel and supplies the shading that drawing code builds
 * on. Brightness is worked out as a rank from 0 to 15, and shade turns a rank into a colour index;
 * ditherShade does so for fractional ranks by mixing two neighbouring shades in a fixed pattern.
 * Noise and dither depend on nothing but their arguments, so a drawing comes out the same on each
 * run.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace background {

const std::array<std::array<uint8_t, 3>, 16> VgaPalette = {{
    {0, 0, 0},
    {21, 14, 21},
    {11, 5, 11},
    {18, 11, 18},
    {14, 8, 14},
    {24, 17, 24},
    {27, 20, 27},
    {31, 23, 31},
    {35, 28, 35},
    {39, 32, 39},
    {43, 36, 43},
    {47, 41, 47},
    {51, 45, 51},
    {55, 51, 55},
    {59, 57, 59},
    {63, 63, 63},
}};

// Palette indices are not in order of brightness: colour 1 (21, 14, 21) is lighter than colours 2,
// 3 and 4, so it is rank 4. This table must be changed along with VgaPalette.
uint8_t shade(int rank) {
    static constexpr std::array<uint8_t, 16> byRank = {0, 2, 4, 3, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return byRank[std::clamp(rank, 0, 15)];
}

Canvas::Canvas() : pixels_(ScreenWidth * ScreenHeight, 0) {}

// Points off the screen are dropped, so shapes may run over the edge without clipping themselves.
void Canvas::set(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
    pixels_[y * ScreenWidth + x] = colour;
}

uint8_t Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
    return pixels_[y * ScreenWidth + x];
}

void Canvas::fillRect(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) set(x, y, colour);
}

double bayer(int x, int y) {
    static constexpr int matrix[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
    };
    // The half step keeps thresholds strictly between 0 and 1, from 0.5/64 to 63.5/64. Masking
    // with 7 repeats the matrix every 8 pixels.
    return (matrix[y & 7][x & 7] + 0.5) / 64.0;
}

uint8_t ditherShade(double rank, int x, int y) {
    rank = std::clamp(rank, 0.0, 15.0);
    const int low = static_cast<int>(std::floor(rank));
    // Rank 3.25 exceeds 16 of the 64 thresholds, so a quarter of the pixels get rank 4 and the
    // others rank 3. A whole rank exceeds none and stays flat.
    return shade(rank - low > bayer(x, y) ? low + 1 : low);
}

namespace {

// Hashes a grid point to a value from 0 to 1. The arithmetic is unsigned so that it wraps in a
// defined way, for negative coordinates too.
double latticeValue(int ix, int iy, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(ix) * 0x8da6b343u ^ static_cast<uint32_t>(iy) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffu) / 65535.0;
}

}  // namespace

double valueNoise(double x, double y, double cell, uint32_t seed) {
    const double fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    // Easing the fractions flattens the slope at cell borders, which would otherwise show as
    // creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double top = latticeValue(ix, iy, seed) * (1 - tx) + latticeValue(ix + 1, iy, seed) * tx;
    const double bottom = latticeValue(ix, iy + 1, seed) * (1 - tx) + latticeValue(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The edges must differ, but may be given in falling order: with 22 and 4, a value of 22 gives 0,
// 13 gives 0.5 and 4 gives 1.
double smoothStep(double edge0, double edge1, double v) {
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

void drawBevel(Canvas& canvas, int x0, int y0, int x1, int y1, const std::vector<BevelRing>& rings) {
    for (size_t i = 0; i < rings.size(); ++i) {
        const int d = static_cast<int>(i);
        const int left = x0 + d, top = y0 + d, right = x1 - d, bottom = y1 - d;
        const uint8_t light = shade(rings[i].topLeftRank), dark = shade(rings[i].bottomRightRank);
        for (int x = left; x <= right; ++x) {
            // The top right pixel goes to the dark side and the bottom left one to the light side.
            // The loop down the sides skips both rows, so it leaves these corners alone.
            canvas.set(x, top, x < right ? light : dark);
            canvas.set(x, bottom, x > left ? dark : light);
        }
        for (int y = top + 1; y < bottom; ++y) {
            canvas.set(left, y, light);
            canvas.set(right, y, dark);
        }
    }
}

}  // namespace background
