// The page's canvas picture against the window's: the same console rows, each pixel the window's colour as
// R, G, B bytes and an opaque A, through a whole picture, a few changed rows and a change of mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "devices/console.h"
#include "devices/vga.h"
#include "hosts/host.h"
#include "hosts/screen_geometry.h"
#include "hosts/web/canvas_rows.h"

namespace {

// Each pixel of the canvas's picture against the window's, and the canvas's height.
void expectSamePicture(const hosts::Frame& window, const hosts::CanvasRows& canvas) {
    ASSERT_EQ(canvas.height(), window.height);
    const uint8_t* bytes = canvas.bytes();
    for (size_t i = 0; i < window.pixels.size(); ++i) {
        const uint32_t p = window.pixels[i];
        const uint8_t expected[4] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                     static_cast<uint8_t>(p), 255};
        ASSERT_EQ(std::vector<uint8_t>(bytes + 4 * i, bytes + 4 * i + 4), std::vector<uint8_t>(expected, expected + 4))
            << "pixel " << i % hosts::ScreenWidth << ", " << i / hosts::ScreenWidth;
    }
}

TEST(CanvasRows, TakeTheWindowsPictureThroughChangesAndModes) {
    devices::Vga& vga = devices::vga();
    vga.setMode(devices::Graphics640x480);
    devices::PcConsole windowConsole, canvasConsole;
    hosts::Frame window;
    hosts::FrameRows windowRows(window);
    hosts::CanvasRows canvas;
    const auto takeBoth = [&] {
        const bool windowChanged = windowConsole.takeChangedRows(windowRows);
        EXPECT_EQ(canvasConsole.takeChangedRows(canvas), windowChanged);
        expectSamePicture(window, canvas);
    };

    std::mt19937 random(7);
    std::vector<uint8_t> bytes(devices::GraphicsRows * 80);
    vga.setMapMask(0x0F);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    vga.writeBlock(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (uint8_t colour = 0; colour < 16; ++colour) {
        vga.setDacWriteIndex(colour);
        for (int component = 0; component < 3; ++component) vga.writeDacData(static_cast<uint8_t>(random() & 63));
    }
    takeBoth();

    // A few rows: only they are taken again, and those left alone keep their colours.
    vga.setMapMask(0x05);
    for (int y : {0, 1, 2, 200, 479}) vga.write(static_cast<uint32_t>(y * 80 + 3), static_cast<uint8_t>(random()));
    takeBoth();
    takeBoth();  // nothing changed

    vga.setMode(devices::TextMode80x25);
    vga.putText(3, 2, 'A', 0x1E);
    takeBoth();
}

}  // namespace
