// The icon cutter on small pictures made here, whose right answers are known, and on the magazine's own
// background with the square the build cuts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/media/png_writer.h"
#include "icon_cutter.h"

namespace {

using icon::Picture;
using icon::Rgba;
using icon::Square;

// Checks icon cutting on indexed pictures built from formulas, so the right answer for an icon
// pixel can be worked out by hand. The sources use these four indices into TestPalette; cutIcon
// turns a square of one into an icon whose palette gains a clear entry at its end, and clearIndex
// finds that entry so tests can tell the mask from the art. Other tests send pictures through PNG
// files on disk, and the last one cuts the background and square that the build names through
// macros.
constexpr uint8_t Black = 0, White = 1, Grey = 2, Red = 3;
const std::vector<Rgba> TestPalette = {{0, 0, 0, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}, {200, 0, 0, 255}};

Picture picture(uint32_t width, uint32_t height, const std::function<uint8_t(uint32_t, uint32_t)>& indexAt) {
    Picture p;
    p.width = width;
    p.height = height;
    p.palette = TestPalette;
    // Pixels are stored row by row from the top, the order in which the formula is asked.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) p.pixels.push_back(indexAt(x, y));
    return p;
}

Picture checkerboard(int side) {
    return picture(side, side,
                   [](uint32_t x, uint32_t y) { return static_cast<uint8_t>((x + y) % 2 ? White : Black); });
}

// Holds for what cutIcon returns, where the clear entry comes last. On a source picture it would
// name Red.
uint8_t clearIndex(const Picture& icon) { return static_cast<uint8_t>(icon.palette.size() - 1); }

class ScratchFile {
public:
    // Only makes up a name and creates nothing. The process id keeps test processes running side
    // by side from sharing a file.
    explicit ScratchFile(const std::string& name)
        : path_(::testing::TempDir() + std::to_string(::getpid()) + "-" + name) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(IconFiles, WritingAndReadingKeepPaletteClearColourAndIndices) {
    // The formula yields indices 0 to 4, one more than TestPalette has; the clear colour added
    // next becomes entry 4, so clear pixels make the round trip too. Unequal sides would reveal
    // swapped dimensions.
    Picture p = picture(5, 3, [](uint32_t x, uint32_t y) { return static_cast<uint8_t>((x * 3 + y) % 5); });
    p.palette.push_back({0, 0, 0, 0});
    const ScratchFile file("round-trip.png");
    icon::writePicture(file.path(), p);
    const Picture back = icon::readPicture(file.path());
    EXPECT_EQ(back.width, 5u);
    EXPECT_EQ(back.height, 3u);
    EXPECT_EQ(back.palette, p.palette);
    EXPECT_EQ(back.pixels, p.pixels);
}

TEST(IconFiles, ReadingRefusesAPictureWithoutPaletteAndAMissingFile) {
    const ScratchFile file("rgb.png");
    hosts::PngImage image;
    image.width = image.height = 2;
    // Two by two pixels with three samples each: twelve values and no palette.
    image.samples.assign(12, 90);
    ASSERT_TRUE(hosts::writePng(file.path(), image));
    EXPECT_THROW(icon::readPicture(file.path()), std::runtime_error);
    EXPECT_THROW(icon::readPicture(file.path() + ".missing"), std::runtime_error);
}

TEST(IconCutter, RefusesSquaresOutsideThePictureAndAFullPalette) {
    const Picture source = checkerboard(20);
    // The picture is 20 wide and high. A side of 10 starting at 11 ends at 21, one too far; the
    // others start before the edge, are empty or are larger than the picture.
    for (const Square square :
         {Square{11, 0, 10}, Square{0, 11, 10}, Square{-1, 0, 10}, Square{0, 0, 0}, Square{0, 0, 21}})
        EXPECT_THROW(icon::cutIcon(source, square, 16), std::runtime_error)
            << square.x << "," << square.y << " side " << square.side;
    EXPECT_THROW(icon::cutIcon(source, {0, 0, 20}, 0), std::runtime_error);
    // The closest legal case: 10 + 10 ends exactly on the picture's edge.
    EXPECT_NO_THROW(icon::cutIcon(source, {10, 10, 10}, 16));

    Picture full = source;
    // With 256 colours every 8-bit index is taken, which leaves none for the clear entry.
    full.palette.resize(256, Rgba{1, 2, 3, 255});
    EXPECT_THROW(icon::cutIcon(full, {0, 0, 20}, 16), std::runtime_error);
}

TEST(IconCutter, PaletteIsTheSourcesWithOneClearEntryAfterIt) {
    const Picture icon = icon::cutIcon(checkerboard(20), {0, 0, 20}, 8);
    ASSERT_EQ(icon.palette.size(), TestPalette.size() + 1);
    EXPECT_TRUE(std::equal(TestPalette.begin(), TestPalette.end(), icon.palette.begin()));
    EXPECT_EQ(icon.palette.back().a, 0);
}

struct MaskCase {
    int side;
    int size;
};

class IconMask : public ::testing::TestWithParam<MaskCase> {};

// On a plain white square the icon is the mask alone: a round, centred, symmetric disc.
TEST_P(IconMask, IsARoundCentredDisc) {
    const auto [side, size] = GetParam();
    // Everything is white, margins included, so any other index in the icon can only be the
    // mask's.
    const Picture source = picture(side + 6, side + 4, [](uint32_t, uint32_t) { return White; });
    const Picture icon = icon::cutIcon(source, {3, 2, side}, size);
    ASSERT_EQ(icon.width, static_cast<uint32_t>(size));
    const uint8_t clear = clearIndex(icon);
    const uint32_t last = static_cast<uint32_t>(size - 1);

    int opaque = 0;
    for (uint32_t y = 0; y <= last; ++y) {
        int runs = 0;
        for (uint32_t x = 0; x <= last; ++x) {
            const uint8_t here = icon.at(x, y);
            ASSERT_TRUE(here == White || here == clear) << x << "," << y;
            EXPECT_EQ(here, icon.at(last - x, y)) << "not mirrored across the middle column at " << x << "," << y;
            EXPECT_EQ(here, icon.at(x, last - y)) << "not mirrored across the middle row at " << x << "," << y;
            EXPECT_EQ(here, icon.at(y, x)) << "not mirrored across the diagonal at " << x << "," << y;
            if (here == White) ++opaque;
            // A stretch begins at a white pixel with a clear one or the edge to its left. Testing
            // x == 0 first keeps the unsigned x - 1 from wrapping around.
            if (here == White && (x == 0 || icon.at(x - 1, y) == clear)) ++runs;
        }
        EXPECT_LE(runs, 1) << "row " << y << " is not one stretch";
    }
    for (const auto& [x, y] : {std::pair{0u, 0u}, {last, 0u}, {0u, last}, {last, last}})
        EXPECT_EQ(icon.at(x, y), clear);
    EXPECT_EQ(icon.at(last / 2, last / 2), White);
    // One side is enough, since the mirror checks above carry it to the other three.
    EXPECT_EQ(icon.at(0, last / 2), White) << "the disc does not reach the square's edge";
    const double disc = M_PI * size * size / 4;
    // The allowance grows with the size, as the ragged rim does, yet stays tight enough to refuse
    // a full square: at 16 the disc is about 201, the allowance 40 and the square 256.
    EXPECT_NEAR(opaque, disc, 2.5 * size) << "the disc's area is off";
}

// Covers an even and an odd side, shrinking, equal size, whole factors such as 55 to 110 and
// uneven ones such as 56 to 64.
INSTANTIATE_TEST_SUITE_P(GrowingAndShrinking, IconMask,
                         ::testing::Values(MaskCase{56, 16}, MaskCase{56, 32}, MaskCase{56, 48}, MaskCase{56, 56},
                                           MaskCase{56, 64}, MaskCase{56, 128}, MaskCase{56, 256}, MaskCase{55, 16},
                                           MaskCase{55, 110}),
                         [](const auto& test) {
                             return std::to_string(test.param.side) + "to" + std::to_string(test.param.size);
                         });

// A box at least two pixels wide each way holds both colours of the dither about equally.
TEST(IconCutter, ShrinkingTurnsADitherIntoTheShadeBetween) {
    // The boxes measure 3.5, 2.8 and exactly 2 source pixels across. Black and white average to
    // about 128, which is the palette's Grey.
    for (const int size : {16, 20, 28}) {
        const Picture icon = icon::cutIcon(checkerboard(56), {0, 0, 56}, size);
        std::set<uint8_t> shown(icon.pixels.begin(), icon.pixels.end());
        shown.erase(clearIndex(icon));
        EXPECT_EQ(shown, std::set<uint8_t>{Grey}) << "at " << size;
    }
}

TEST(IconCutter, ShrinkingKeepsEachSolidAreaItsOwnColour) {
    // The colours meet at column 28, and 28 / 3.5 = 8 is a whole icon column, so no icon pixel
    // covers both.
    const Picture source = picture(56, 56, [](uint32_t x, uint32_t) { return x < 28 ? Red : White; });
    const Picture icon = icon::cutIcon(source, {0, 0, 56}, 16);
    // Only rows and columns well inside the disc are compared, because clear pixels near the rim
    // would match neither colour.
    for (uint32_t y = 4; y < 12; ++y) {
        for (uint32_t x = 1; x < 8; ++x) EXPECT_EQ(icon.at(x, y), Red) << x << "," << y;
        for (uint32_t x = 8; x < 15; ++x) EXPECT_EQ(icon.at(x, y), White) << x << "," << y;
    }
}

TEST(IconCutter, GrowingRepeatsTheSquaresOwnPixels) {
    // Every index tells where it came from, so a square taken from the wrong place shows.
    const auto indexAt = [](uint32_t x, uint32_t y) { return static_cast<uint8_t>((x * 7 + y * 3 + x / 5) % 4); };
    const Picture source = picture(40, 40, indexAt);
    const Square square{3, 5, 28};
    const Picture icon = icon::cutIcon(source, square, 56);
    const uint8_t clear = clearIndex(icon);
    int compared = 0;
    for (uint32_t y = 0; y < 56; ++y)
        for (uint32_t x = 0; x < 56; ++x) {
            if (icon.at(x, y) == clear) continue;
            // Growing from 28 to 56 doubles each pixel: icon pixel (20, 30) comes from source (3 +
            // 10, 5 + 15), that is (13, 20).
            EXPECT_EQ(icon.at(x, y), indexAt(square.x + x / 2, square.y + y / 2)) << x << "," << y;
            ++compared;
        }
    // Clear pixels are skipped above, so an icon that was mostly clear would pass unnoticed. A
    // disc 56 across holds about 2460 pixels.
    EXPECT_GT(compared, 2000);
}

TEST(IconCutter, TheMedallionKeepsItsArtAtEverySize) {
    const Picture background = icon::readPicture(BACKGROUND_PNG);
    const Square medallion{ICON_SQUARE_X, ICON_SQUARE_Y, ICON_SQUARE_SIDE};
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const Picture icon = icon::cutIcon(background, medallion, size);
        EXPECT_EQ(icon.palette.size(), background.palette.size() + 1);
        std::set<uint8_t> shown(icon.pixels.begin(), icon.pixels.end());
        EXPECT_TRUE(shown.count(clearIndex(icon))) << "no clear corners at " << size;
        // Taken out before counting, so that the clear entry does not pass for one of the shades.
        shown.erase(clearIndex(icon));
        // The rim's light and dark slopes, the dusky disc and the bright crescent.
        EXPECT_GE(shown.size(), 4u) << "the art is flattened at " << size;
        const auto brightest = std::max_element(background.palette.begin(), background.palette.end(),
                                                [](Rgba a, Rgba b) { return a.r + a.g + a.b < b.r + b.g + b.b; });
        const auto brightestIndex = static_cast<uint8_t>(brightest - background.palette.begin());
        // Size 16 is let off: there the averaging may blend the brightest colour away.
        EXPECT_TRUE(shown.count(brightestIndex) || size < 32) << "no bright crescent at " << size;
    }
}

}  // namespace
