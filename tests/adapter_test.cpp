// The adapter's record of what changed, which the window's presenter trusts to redraw only changed rows,
// the scan-out's ways of working, which must give the same pixels, and what a presenter redraws.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <vector>

#include "devices/scanout.h"
#include "devices/shown_picture.h"
#include "devices/vga.h"

namespace {

using devices::Vga;

// The rows whose change is newer than the count given.
std::vector<int> rowsChangedSince(const Vga& vga, uint64_t count, int rows = devices::GraphicsRows) {
    std::vector<int> changed;
    for (int y = 0; y < rows; ++y)
        if (vga.rowChange(y) > count) changed.push_back(y);
    return changed;
}

class AdapterChanges : public ::testing::Test {
protected:
    void SetUp() override {
        vga.setMode(devices::Graphics640x480);
        start = vga.changeCount();
    }
    Vga vga;
    uint64_t start = 0;
};

TEST_F(AdapterChanges, AByteStoredOverTheSameByteIsNoChange) {
    vga.setMapMask(0x0F);
    vga.write(100 * 80 + 5, 0x00);  // the cleared screen holds zeros
    vga.setMapMask(0x02);
    vga.write(100 * 80 + 5, 0x00);
    EXPECT_EQ(vga.changeCount(), start);
    vga.write(100 * 80 + 5, 0x01);
    EXPECT_EQ(vga.changeCount(), start + 1);
    EXPECT_EQ(rowsChangedSince(vga, start), std::vector<int>{100});
}

TEST_F(AdapterChanges, MemoryBelowTheVisibleRowsIsNoChange) {
    vga.setMapMask(0x0F);
    vga.write(480 * 80, 0xFF);  // where the pointer's block reaches below the screen
    vga.write(65535, 0xFF);
    EXPECT_EQ(vga.changeCount(), start);
}

TEST_F(AdapterChanges, ABlockNotesEachRowItChanged) {
    std::vector<uint8_t> bytes(3 * 80, 0x00);
    bytes[20] = 0x80;       // row 10
    bytes[2 * 80 + 7] = 1;  // row 12
    vga.setMapMask(0x01);
    vga.writeBlock(10 * 80, bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(rowsChangedSince(vga, start), (std::vector<int>{10, 12}));
    const uint64_t written = vga.changeCount();
    vga.writeBlock(10 * 80, bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(vga.changeCount(), written);
}

TEST_F(AdapterChanges, ABlockWrapsWithinThePlane) {
    const std::vector<uint8_t> bytes(20, 0x5A);
    vga.setMapMask(0x01);
    vga.writeBlock(65530, bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(vga.planeByte(0, 65535), 0x5A);
    EXPECT_EQ(vga.planeByte(0, 13), 0x5A);
    EXPECT_EQ(vga.planeByte(0, 14), 0x00);
    EXPECT_EQ(rowsChangedSince(vga, start), std::vector<int>{0});
}

TEST_F(AdapterChanges, WholeWordsCountOnlyWhenTheWriterSaysTheyChanged) {
    vga.writeWords(200 * 80 + 10, 70, [](uint32_t*) { return false; });
    EXPECT_EQ(vga.changeCount(), start);
    vga.writeWords(200 * 80 + 10, 70, [](uint32_t* words) {
        words[69] = 0x01020304;
        return true;
    });
    EXPECT_EQ(vga.planeByte(3, 200 * 80 + 79), 0x01);
    EXPECT_EQ(rowsChangedSince(vga, start), std::vector<int>{200});
}

TEST_F(AdapterChanges, AColourChangeChangesEveryRowAndTheSameColourNothing) {
    vga.setDacWriteIndex(1);
    for (int c = 0; c < 3; ++c) vga.writeDacData(vga.dacColour(1)[c]);
    vga.setPaletteRegisters(
        {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00});
    EXPECT_EQ(vga.changeCount(), start);
    vga.setDacWriteIndex(1);
    vga.writeDacData(63);
    EXPECT_EQ(rowsChangedSince(vga, start).size(), static_cast<size_t>(devices::GraphicsRows));
}

TEST(AdapterTextChanges, ACellChangesItsSixteenRows) {
    Vga vga;
    const uint64_t start = vga.changeCount();
    vga.putText(3, 2, ' ', 0x07);  // what a blank cell holds
    EXPECT_EQ(vga.changeCount(), start);
    vga.putText(3, 2, 'A', 0x07);
    std::vector<int> rows;
    for (int y = 32; y < 48; ++y) rows.push_back(y);
    EXPECT_EQ(rowsChangedSince(vga, start, 400), rows);
}

// Random display memory and colours: the wide scan-out gives the plain one's pixels, for any run of rows
// into a buffer wider than the picture.
TEST(ScanOutPaths, TheWideWayGivesThePlainWaysPixels) {
    if (devices::bestScanOutPath() == devices::ScanOutPath::Plain) GTEST_SKIP() << "this processor has no AVX2";
    Vga vga;
    vga.setMode(devices::Graphics640x480);
    std::mt19937 random(5);
    std::vector<uint8_t> bytes(480 * 80);
    for (const uint8_t planes : std::initializer_list<uint8_t>{0x01, 0x02, 0x04, 0x08}) {
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        vga.setMapMask(planes);
        vga.writeBlock(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    vga.setDacWriteIndex(0);
    for (int i = 0; i < 64 * 3; ++i) vga.writeDacData(static_cast<uint8_t>(random()));
    std::array<uint8_t, 17> registers{};
    for (uint8_t& r : registers) r = static_cast<uint8_t>(random() & 0x3F);
    vga.setPaletteRegisters(registers);
    constexpr int Pitch = 700;
    for (const auto& [first, count] : {std::pair{0, 480}, std::pair{17, 1}, std::pair{200, 33}}) {
        std::vector<uint32_t> plain(Pitch * count, 0xDEADBEEF), wide(Pitch * count, 0xDEADBEEF);
        devices::scanOutRows(vga, first, count, plain.data(), Pitch, devices::ScanOutPath::Plain);
        devices::scanOutRows(vga, first, count, wide.data(), Pitch, devices::ScanOutPath::Avx2);
        EXPECT_EQ(plain, wide) << first;
    }
}

// A row of pixels, colour by colour through the planes, as the monitor shows it.
TEST(ScanOutPaths, EveryColourIndexShowsItsColour) {
    Vga vga;
    vga.setMode(devices::Graphics640x480);
    for (int plane = 0; plane < 4; ++plane) {
        vga.setMapMask(static_cast<uint8_t>(1 << plane));
        for (uint32_t x = 0; x < 640; ++x)
            if (((x % 16) >> plane) & 1)
                vga.write(x / 8, static_cast<uint8_t>(vga.planeByte(plane, x / 8) | 0x80 >> (x % 8)));
    }
    for (devices::ScanOutPath path : {devices::ScanOutPath::Plain, devices::bestScanOutPath()}) {
        std::vector<uint32_t> row(640);
        devices::scanOutRows(vga, 0, 1, row.data(), 640, path);
        for (int x = 0; x < 640; ++x) {
            const uint8_t* c = vga.dacColour(vga.paletteRegister(x % 16));
            const uint32_t expected =
                uint32_t{devices::dacTo8Bit(c[0])} << 16 | devices::dacTo8Bit(c[1]) << 8 | devices::dacTo8Bit(c[2]);
            ASSERT_EQ(row[x], expected) << x;
        }
    }
}

}  // namespace

// What a presenter redraws: the rows that differ from the picture it showed last.
class Presenter : public ::testing::Test {
protected:
    void SetUp() override {
        vga.setMode(devices::Graphics640x480);
        shown.update(vga, [](int, int) {});
    }
    std::vector<std::pair<int, int>> update() {
        std::vector<std::pair<int, int>> runs;
        shown.update(vga, [&runs](int first, int count) { runs.emplace_back(first, count); });
        return runs;
    }
    Vga vga;
    devices::ShownPicture shown{vga};
};

TEST(PresenterStart, ThePowerOnScreenIsNoPictureAndTheFirstOneIsWhole) {
    Vga vga;
    devices::ShownPicture shown(vga);
    int calls = 0;
    EXPECT_FALSE(shown.update(vga, [&calls](int, int) { ++calls; }));
    EXPECT_EQ(shown.height(), 0);
    vga.setMode(devices::Graphics640x480);
    std::vector<std::pair<int, int>> runs;
    EXPECT_TRUE(shown.update(vga, [&runs](int first, int count) { runs.emplace_back(first, count); }));
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{0, 480}}));
    EXPECT_EQ(shown.height(), 480);
}

TEST_F(Presenter, BytesChangedAndWrittenBackAreNothingToRedraw) {
    vga.setMapMask(0x0F);
    vga.write(40 * 80, 0xFF);  // the pointer lifted and drawn again at the same place
    vga.write(40 * 80, 0x00);
    EXPECT_TRUE(update().empty());
}

TEST_F(Presenter, RunsOfChangedRowsTopToBottom) {
    vga.setMapMask(0x01);
    for (int y : {3, 4, 5, 9, 479}) vga.write(y * 80 + 1, 0x42);
    vga.write(7 * 80, 0x01);  // changed and written back: not redrawn
    vga.write(7 * 80, 0x00);
    EXPECT_EQ(update(), (std::vector<std::pair<int, int>>{{3, 3}, {9, 1}, {479, 1}}));
    EXPECT_TRUE(update().empty());
}

TEST_F(Presenter, NewColoursOrANewModeRedrawTheWholePicture) {
    vga.setDacWriteIndex(0);
    vga.writeDacData(9);
    EXPECT_EQ(update(), (std::vector<std::pair<int, int>>{{0, 480}}));
    vga.setMode(devices::TextMode80x25);
    EXPECT_EQ(update(), (std::vector<std::pair<int, int>>{{0, 400}}));
    vga.putText(0, 24, 'x', 0x07);
    EXPECT_EQ(update(), (std::vector<std::pair<int, int>>{{384, 16}}));
}
