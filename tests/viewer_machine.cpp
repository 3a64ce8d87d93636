// Scratch folders, the issue folder, and runs of the viewer with in-memory pictures.
#include "viewer_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "content/content_store.h"
#include "core/startup.h"
#include "devices/vga.h"

namespace testing_support {

ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "diskmag-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

void writeSoundConfig(const std::array<int16_t, 7>& values) {
    std::ofstream out("midas.cfg", std::ios::binary);
    for (int16_t v : values) {
        const uint16_t u = static_cast<uint16_t>(v);
        out.put(static_cast<char>(u & 0xFF)).put(static_cast<char>(u >> 8));
    }
}

void prepareIssueFolder() {
    for (const char* tune : {"derelch!.s3m", "i!hate!u.mod", "tilbury2.mod"}) {
        const std::filesystem::path source = std::filesystem::path(TUNES_DIR) / tune;
        if (std::filesystem::exists(source) && !std::filesystem::exists(tune)) std::filesystem::copy_file(source, tune);
    }
    writeSoundConfig({4, 1, -1, -1, -1, static_cast<int16_t>(44100), 0});
}

ViewerMachine::ViewerMachine() { prepareIssueFolder(); }

void ViewerMachine::capture(uint64_t ms, const std::string& name) {
    machine.schedule(ms * 1000, [this, name] { devices::scanOut(devices::vga(), frames_[name]); });
}

void ViewerMachine::at(uint64_t ms, std::function<void()> action) {
    ++checksDue_[ms];
    machine.schedule(ms * 1000, [this, ms, action = std::move(action)] {
        --checksDue_[ms];
        action();
    });
}

int ViewerMachine::run() {
    options_.outDir = folder_.path().string();
    replay::Session session(machine, replay::parseScript(script_), options_);
    const int exitCode = session.run();
    for (const auto& [ms, due] : checksDue_)
        if (due > 0) ADD_FAILURE() << "the check at " << ms << " ms never ran: the viewer ended before it";
    return exitCode;
}

void HeadlessViewerTest::SetUp() {
    core::powerOn();
    hosts::setHost(&machine);
    content::computeArticleOffsets();
}

void HeadlessViewerTest::TearDown() { hosts::setHost(nullptr); }

uint32_t pixel(const hosts::Frame& frame, int x, int y) { return frame.pixels.at(y * frame.width + x); }

uint32_t paletteColour(const display::DacPalette& palette, int index) {
    return uint32_t{devices::dacTo8Bit(palette[index * 3])} << 16 |
           uint32_t{devices::dacTo8Bit(palette[index * 3 + 1])} << 8 | devices::dacTo8Bit(palette[index * 3 + 2]);
}

}  // namespace testing_support
