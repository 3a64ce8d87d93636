// The background picture against the screen's geometry: the buttons are drawn exactly where the viewer
// takes their clicks, and the text window holds only the two colours the viewer shows there. Both the
// committed picture and one the drawing tool makes afresh are checked. The screen's fit into a window or
// a page's stage: whole multiples, the 4:3 area of a small one, text mode's whole rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/media/png_reader.h"
#include "hosts/screen_geometry.h"

namespace {

using hosts::ScreenRect;

class Picture {
public:
    explicit Picture(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        png_ = hosts::decodeIndexedPng(bytes, hosts::ScreenWidth, hosts::ScreenHeight);
    }
    bool decoded() const { return png_.outcome == hosts::IndexedPng::Outcome::Decoded; }
    uint8_t at(int x, int y) const { return png_.indices[static_cast<size_t>(y * hosts::ScreenWidth + x)]; }

    // Calls `check(x, y)` for every pixel on the rectangle's edge.
    template <typename Check>
    static void alongEdge(const ScreenRect& r, Check check) {
        for (int x = r.x0; x <= r.x1; ++x) check(x, r.y0), check(x, r.y1);
        for (int y = r.y0 + 1; y < r.y1; ++y) check(r.x0, y), check(r.x1, y);
    }

private:
    hosts::IndexedPng png_;
};

// The committed picture, or one the drawing tool makes afresh. That one goes to a file of this process's
// own, removed once read: CTest runs this suite's tests side by side, and a picture that another test is
// still writing does not decode.
Picture pictureFor(const std::string& which) {
    if (which == "committed") return Picture(ISSUE_BACKGROUND);
    const std::string file = ::testing::TempDir() + "drawn-background-" + std::to_string(getpid()) + ".png";
    const std::string command = std::string(DRAW_BACKGROUND) + " " + file;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Picture picture(file);
    std::remove(file.c_str());
    return picture;
}

class BackgroundPicture : public ::testing::TestWithParam<std::string> {};

TEST_P(BackgroundPicture, EachButtonIsDrawnOnItsRectangle) {
    const Picture picture = pictureFor(GetParam());
    ASSERT_TRUE(picture.decoded());
    const ScreenRect& first = hosts::ScreenButtons[0].rect;
    const uint8_t edge = picture.at(first.x0, first.y0);
    const uint8_t face = picture.at(first.x0 + 3, first.y0 + 3);
    ASSERT_NE(edge, face);
    for (const hosts::ScreenButton& button : hosts::ScreenButtons) {
        const ScreenRect& r = button.rect;
        const ScreenRect around{r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1};
        const ScreenRect inside{r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3};
        Picture::alongEdge(
            r, [&](int x, int y) { EXPECT_EQ(picture.at(x, y), edge) << button.label[0] << " " << x << "," << y; });
        Picture::alongEdge(around, [&](int x, int y) {
            EXPECT_NE(picture.at(x, y), edge) << button.label[0] << " " << x << "," << y;
        });
        for (const auto& [x, y] :
             {std::pair{inside.x0, inside.y0}, {inside.x1, inside.y0}, {inside.x0, inside.y1}, {inside.x1, inside.y1}})
            EXPECT_EQ(picture.at(x, y), face) << button.label[0] << " face " << x << "," << y;
    }
}

TEST_P(BackgroundPicture, TheTextWindowHoldsColoursZeroAndOneOnly) {
    const Picture picture = pictureFor(GetParam());
    ASSERT_TRUE(picture.decoded());
    const ScreenRect& window = hosts::TextWindow;
    for (int y = window.y0; y <= window.y1; ++y)
        for (int x = window.x0; x <= window.x1; ++x) ASSERT_LE(picture.at(x, y), 1) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Pictures, BackgroundPicture, ::testing::Values("committed", "drawn"));

struct Fit {
    int width, height, rows;
    hosts::ScreenArea area;
    int pictureHeight;
};

TEST(ScreenFit, WholeMultiplesCentredTheSmallWindowsAreaAndTextModesWholeRows) {
    const Fit fits[] = {
        {640, 480, 480, {0, 0, 640, 480}, 480},
        {1920, 1080, 480, {320, 60, 1280, 960}, 960},    // a 1080p display: 2x, not 1x
        {1920, 1080, 400, {320, 60, 1280, 960}, 800},    // text rows of 2 pixels, 80 above and below
        {2880, 1485, 400, {480, 22, 1920, 1440}, 1200},  // 150 %: 3x, 3 pixels a row
        {1279, 959, 480, {319, 239, 640, 480}, 480},     // just short of 2x
        {600, 480, 480, {0, 15, 600, 450}, 450},         // too small: the largest 4:3 area, blurred
        {600, 480, 400, {0, 15, 600, 450}, 450},
        {800, 300, 480, {200, 0, 400, 300}, 300},
    };
    for (const Fit& fit : fits) {
        const hosts::ScreenArea area = hosts::fitScreenArea(fit.width, fit.height);
        SCOPED_TRACE(std::to_string(fit.width) + " x " + std::to_string(fit.height) + ", " + std::to_string(fit.rows) +
                     " rows");
        EXPECT_EQ(area.x, fit.area.x);
        EXPECT_EQ(area.y, fit.area.y);
        EXPECT_EQ(area.width, fit.area.width);
        EXPECT_EQ(area.height, fit.area.height);
        EXPECT_EQ(hosts::pictureHeightIn(area, fit.rows), fit.pictureHeight);
    }
}

}  // namespace
