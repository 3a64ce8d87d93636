// The window compositor against the routine it replaced: for every row, the text over plane 0 of the
// background written through map mask 0x01 and the text through map mask 0x0E, byte by byte, from copies
// of the row. Every one of the 432 ring starts, in the menu (with the band) and in an article, by each
// way of composing a row that the processor offers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <tuple>

#include "devices/vga.h"
#include "display/screen.h"
#include "display/text_ring.h"
#include "display/text_window.h"
#include "state/viewer_state.h"
#include "viewer_machine.h"

namespace {

using namespace testing_support;

void referenceBlitWindow(uint32_t start) {
    auto& vga = devices::vga();
    const bool menu = viewerState.viewMode == ViewMode::Menu;
    uint32_t src = start % display::RingBytes;
    uint32_t dst = display::WindowScreenOffset;
    const uint8_t* bg = viewerState.backgroundPicture + display::WindowScreenOffset;
    std::array<uint8_t, display::SlotRowBytes> text;
    std::array<uint8_t, display::SlotRowBytes> ground;
    for (int y = 0; y < display::WindowRows; ++y) {
        const uint8_t invert = (menu && y >= display::BandFirstRow && y <= display::BandLastRow) ? 0xFF : 0x00;
        for (uint32_t i = 0; i < display::SlotRowBytes; ++i) {
            text[i] = display::textRing[src + i] ^ invert;
            ground[i] = text[i] | bg[i];
        }
        vga.setMapMask(0x01);
        vga.writeBlock(dst, ground.data(), display::SlotRowBytes);
        vga.setMapMask(0x0E);
        vga.writeBlock(dst, text.data(), display::SlotRowBytes);
        src = (src + display::SlotRowBytes) % display::RingBytes;
        dst += 80;
        bg += 80;
    }
}

class Compositor : public HeadlessViewerTest,
                   public ::testing::WithParamInterface<std::tuple<ViewMode, display::BlitPath>> {
protected:
    void SetUp() override {
        HeadlessViewerTest::SetUp();
        if (path() == display::BlitPath::Avx2 && display::bestBlitPath() != display::BlitPath::Avx2)
            GTEST_SKIP() << "the processor has no AVX2";
        display::setUpScreen();
        display::drawBackground();
        viewerState.viewMode = std::get<0>(GetParam());
        std::mt19937 random(13);
        for (uint8_t& byte : display::textRing) byte = static_cast<uint8_t>(random());
    }
    static display::BlitPath path() { return std::get<1>(GetParam()); }
};

TEST_P(Compositor, WritesWhatTheTwoPlaneWritesWroteAtEveryRingStart) {
    viewerState.cursorState = CursorState::Absent;
    const devices::Vga before = devices::vga();
    for (uint32_t start = 0; start < display::RingBytes; start += display::SlotRowBytes) {
        SCOPED_TRACE(start);
        devices::vga() = before;
        referenceBlitWindow(start);
        const devices::Vga expected = devices::vga();
        devices::vga() = before;
        display::blitWindow(start, path());
        ASSERT_EQ(std::memcmp(devices::vga().memory(), expected.memory(), devices::VgaPlaneBytes * sizeof(uint32_t)),
                  0);
        // The map mask is left as the second write of a row leaves it.
        devices::vga().write(0, 0xFF);
        EXPECT_EQ(devices::vga().planeByte(0, 0), expected.planeByte(0, 0));
        EXPECT_EQ(devices::vga().planeByte(1, 0), 0xFF);
    }
}

TEST_P(Compositor, ChangesOnlyTheRowsThatChangeAndNothingTheSecondTime) {
    display::blitWindow(0, path());
    const uint64_t composed = devices::vga().changeCount();
    display::blitWindow(0, path());
    EXPECT_EQ(devices::vga().changeCount(), composed) << "the same window again is no change";
    // One byte of a ring row differs, at the row's start, middle or end: only the window row that
    // shows it changes.
    uint64_t before = composed;
    for (const uint32_t byte : {3u, 40u, 63u, 64u, 69u}) {
        SCOPED_TRACE(byte);
        display::textRing[5 * display::SlotRowBytes + byte] ^= 0x10;
        display::blitWindow(0, path());
        for (int y = 0; y < devices::GraphicsRows; ++y)
            EXPECT_EQ(devices::vga().rowChange(y) > before, y == 8 + 5) << y;
        before = devices::vga().changeCount();
    }
}

INSTANTIATE_TEST_SUITE_P(Views, Compositor,
                         ::testing::Combine(::testing::Values(ViewMode::Menu, ViewMode::Article),
                                            ::testing::Values(display::BlitPath::Plain, display::BlitPath::Avx2)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param) == ViewMode::Menu ? "Menu" : "Article") +
                                    (std::get<1>(test.param) == display::BlitPath::Avx2 ? "Avx2" : "Plain");
                         });

}  // namespace
