// Offline mixing at 44100 Hz, 16-bit stereo, as the output's callback would ask for it in 1024-frame
// blocks. The "realtime" counter tells how many seconds of music are mixed per second: how many times
// faster than real time the player runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/tunes.h"
#include "hosts/xmp/module_player.h"
#include "music_fixtures.h"
#include "soundkit/module_check.h"

namespace {

constexpr hosts::AudioFormat Format{44100, 16, 2};
constexpr size_t BlockFrames = 1024;

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void mixModule(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    hosts::ModulePlayer module;
    if (!module.load(bytes)) {
        state.SkipWithError("the module does not load");
        return;
    }
    hosts::ModuleMixer mixer(Format);
    mixer.start(module);
    std::vector<uint8_t> block(BlockFrames * static_cast<size_t>(Format.frameBytes()));
    uint64_t frames = 0;
    for (auto _ : state) {
        mixer.fill(block.data(), static_cast<int>(block.size()));
        benchmark::DoNotOptimize(block.data());
        frames += BlockFrames;
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(frames) / Format.rate, benchmark::Counter::kIsRate);
}

void registerTunes() {
    const std::filesystem::path issue = DISKMAG_ISSUE_DIR;
    int found = 0;
    for (const core::Tune& tune : core::TuneTable) {
        const std::filesystem::path path = issue / tune.fileName;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        const std::vector<uint8_t> bytes = readFile(path);
        if (soundkit::checkModule(bytes, tune.player) != soundkit::SoundError::Ok) continue;
        benchmark::RegisterBenchmark((std::string("mix/") + tune.fileName).c_str(),
                                     [bytes](benchmark::State& state) { mixModule(state, bytes); });
        ++found;
    }
    if (found > 0) return;
    // No tunes in this build yet: a generated eight-channel module stands in.
    const std::vector<uint8_t> bytes =
        musictest::makeMod({.tag = "8CHN", .channels = 8, .patterns = 4, .sampleWords = 2048});
    benchmark::RegisterBenchmark("mix/generated.mod", [bytes](benchmark::State& state) { mixModule(state, bytes); });
}

}  // namespace

int main(int argc, char** argv) {
    registerTunes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
